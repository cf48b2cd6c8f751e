// Triangle meshes in CPU memory: positions, normals, uvs, colours and indices split into
// submeshes (one per material slot). The GL renderer uploads a mesh on first use and again
// whenever its revision changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Bounds.h"

namespace tw {

// A run of `indexCount` indices starting at `firstIndex`, drawn with one material slot.
struct Submesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// Front faces wind counter-clockwise as seen from the side their normal points to (on screen,
// the usual GL rule); back faces are culled.
class Mesh : public Object {
 public:
  std::string name;
  std::vector<Vec3> positions;  // scene units, local space
  std::vector<Vec3> normals;    // empty, or one per position
  std::vector<Vec2> uvs;        // empty, or one per position
  std::vector<Color> colors;  // empty (white), or one per position; multiplies the material colour
  std::vector<uint32_t> indices;   // three per triangle
  std::vector<Submesh> submeshes;  // empty: one submesh of every index

  int submeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  Submesh submesh(int i) const;
  size_t triangleCount() const { return indices.size() / 3; }

  // Call after changing the arrays: recomputes the bounds and bumps the revision.
  void MarkChanged();
  // Smooth normals from the triangles (area-weighted).
  void RecalculateNormals();
  const Bounds& bounds() const { return bounds_; }
  unsigned revision() const { return revision_; }

  // Checks array sizes, index range and submesh ranges; on failure says what is wrong.
  bool Validate(std::string* error) const;

 private:
  Bounds bounds_;
  unsigned revision_ = 1;
};

// Built-in shapes, unit-sized and centred on the origin.
enum class PrimitiveShape {
  None,
  Box,       // 1 x 1 x 1
  Plane,     // 10 x 10 in x/z, facing +y
  Cylinder,  // diameter 1, height 1 along y (turn it for wheels)
  Sphere,    // diameter 1
  Quad,      // 1 x 1 in x/y, facing -z (seen by a camera looking along +z)
};

// The shared mesh of a shape (made once per process; do not modify). Null for None.
const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveShape shape);

// Fresh meshes of the shapes with chosen sizes (scene units).
std::shared_ptr<Mesh> MakeBoxMesh(const Vec3& size, const Color& color = Color::White());
std::shared_ptr<Mesh> MakePlaneMesh(float width, float depth, int segments = 1);
std::shared_ptr<Mesh> MakeCylinderMesh(float radius, float height, int segments = 16);
std::shared_ptr<Mesh> MakeSphereMesh(float radius, int rings = 12, int segments = 16);
std::shared_ptr<Mesh> MakeQuadMesh(float width, float height);

// Limits of a mesh file; larger ones are refused while reading, before memory is spent on them.
inline constexpr size_t kMaxMeshFileBytes = 32u << 20;
inline constexpr size_t kMaxMeshVertices = 1000000;  // per attribute (positions, normals...)
inline constexpr size_t kMaxMeshTriangles = 2000000;
inline constexpr size_t kMaxMeshSubmeshes = 256;

// Reads a mesh file (the format is described in MeshFormat.md beside this header).
// On failure returns null and sets `error` to one line: file:line: what is wrong.
std::unique_ptr<Mesh> LoadMeshFile(const std::string& path, std::string* error);
std::unique_ptr<Mesh> ParseMeshText(const std::string& text, const std::string& sourceName,
                                    std::string* error);
// LoadMeshFile for the resource store, which names the file: `problem` is "line N: what".
std::unique_ptr<Mesh> ReadMeshFile(const std::string& path, std::string* problem);
// Writes the same format (used by tools that generate meshes). False if the file cannot be written.
bool SaveMeshFile(const Mesh& mesh, const std::string& path, std::string* error);

}  // namespace tw
