// Merging placed shapes into one mesh with material slots.
#include "platform/render/MeshBuilder.h"

namespace tw {

Mat4 ComposeMatrix(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
  Mat4 m = glm::mat4_cast(QuatFromEuler(eulerDegrees));
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

MeshBuilder::MeshBuilder() : mesh_(std::make_shared<Mesh>()) { mesh_->submeshes.push_back({0, 0}); }

void MeshBuilder::NextSubmesh() {
  mesh_->submeshes.push_back({static_cast<uint32_t>(mesh_->indices.size()), 0});
}

void MeshBuilder::Add(const Mesh& src, const Mat4& mtx, const Color& tint) {
  Mesh& m = *mesh_;
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const size_t n = src.positions.size();
  const glm::mat3 normalMtx = glm::transpose(glm::inverse(glm::mat3(mtx)));
  const bool mirrored = glm::determinant(glm::mat3(mtx)) < 0;
  // Every vertex of the merged mesh carries uv and colour so slots can mix sources.
  m.normals.resize(base);
  m.uvs.resize(base);
  m.colors.resize(base, Color::White());
  for (size_t i = 0; i < n; ++i) {
    m.positions.push_back(Vec3(mtx * Vec4(src.positions[i], 1.0f)));
    Vec3 nn = src.normals.size() == n ? normalMtx * src.normals[i] : Vec3(0, 1, 0);
    float len = glm::length(nn);
    m.normals.push_back(len > 1e-12f ? nn / len : Vec3(0, 1, 0));
    m.uvs.push_back(src.uvs.size() == n ? src.uvs[i] : Vec2(0));
    Color c = src.colors.size() == n ? src.colors[i] : Color::White();
    m.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
  }
  for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
    uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    // A mirroring matrix turns the winding around; swap to keep the front faces in front.
    if (mirrored) std::swap(b, c);
    m.indices.insert(m.indices.end(), {base + a, base + b, base + c});
  }
  m.submeshes.back().indexCount =
      static_cast<uint32_t>(m.indices.size()) - m.submeshes.back().firstIndex;
}

void MeshBuilder::AddBox(const Vec3& center, const Vec3& size, const Vec3& euler,
                         const Color& tint) {
  Add(*PrimitiveMesh(PrimitiveShape::Box), ComposeMatrix(center, euler, size), tint);
}

void MeshBuilder::AddCylinder(const Vec3& center, float radius, float height, const Vec3& euler,
                              const Color& tint, int segments) {
  auto cyl = MakeCylinderMesh(radius, height, segments);
  Add(*cyl, ComposeMatrix(center, euler, Vec3(1)), tint);
}

void MeshBuilder::AddSphere(const Vec3& center, float radius, const Color& tint) {
  Add(*PrimitiveMesh(PrimitiveShape::Sphere), ComposeMatrix(center, Vec3(0), Vec3(radius * 2)),
      tint);
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) {
  auto out = std::move(mesh_);
  // Trailing empty slots would draw nothing; keep slots the caller opened, though, so material
  // indices stay where they were meant to be.
  out->name = std::move(name);
  out->MarkChanged();
  mesh_ = std::make_shared<Mesh>();
  mesh_->submeshes.push_back({0, 0});
  return out;
}

}  // namespace tw
