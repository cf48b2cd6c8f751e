// Assembles one mesh from shapes placed by code (the game's low-poly cars: boxes and
// cylinders), with a submesh per material slot, so a whole car draws in a few calls.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace tw {

class MeshBuilder {
 public:
  MeshBuilder();
  // Starts a new material slot; later shapes go into it. The first slot exists from the start.
  void NextSubmesh();
  int submeshIndex() const { return static_cast<int>(mesh_->submeshes.size()) - 1; }

  // Appends `src` transformed by `localMatrix` (scene units), tinted by `tint` (vertex colour).
  void Add(const Mesh& src, const Mat4& localMatrix, const Color& tint = Color::White());
  // Shapes placed by centre, rotation (Euler degrees) and size.
  void AddBox(const Vec3& center, const Vec3& size, const Vec3& eulerDegrees = Vec3(0),
              const Color& tint = Color::White());
  // A cylinder whose axis is its local y before the rotation; a wheel is rotated (0, 0, 90).
  void AddCylinder(const Vec3& center, float radius, float height,
                   const Vec3& eulerDegrees = Vec3(0), const Color& tint = Color::White(),
                   int segments = 16);
  void AddSphere(const Vec3& center, float radius, const Color& tint = Color::White());

  // The finished mesh; the builder is empty again afterwards.
  std::shared_ptr<Mesh> Build(std::string name = {});

 private:
  std::shared_ptr<Mesh> mesh_;
};

// Matrix from position, Euler rotation (degrees) and scale.
Mat4 ComposeMatrix(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale);

}  // namespace tw
