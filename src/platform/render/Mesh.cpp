// Mesh bookkeeping (bounds, normals, validation) and the built-in shapes.
#include "platform/render/Mesh.h"

#include <fmt/format.h>

namespace tw {

// Keeps a mesh's derived data in step with its public arrays and generates box, plane, cylinder,
// sphere and quad meshes. The generators append vertices through AddVertex and indices in whatever
// winding is handy, then call Finish, which turns the triangles to match the vertex normals, sets
// the name and computes the bounds. PrimitiveMesh hands out one shared copy per shape. Code that
// edits the arrays directly must call MarkChanged afterwards, because the bounds and revision do
// not follow by themselves.
Submesh Mesh::submesh(int i) const {
  // With no submesh list the whole index array is returned whatever i is, matching the count of 1
  // from submeshCount().
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  // An index out of range gives the empty run {0, 0} instead of reading past the list.
  if (i < 0 || i >= static_cast<int>(submeshes.size())) return {};
  return submeshes[i];
}

void Mesh::MarkChanged() {
  if (positions.empty()) {
    bounds_ = {};
  } else {
    // Both corners start from a real vertex, not zero, or the box would stretch to the origin: x
    // values from 5 to 7 must give 5..7, not 0..7.
    Vec3 mn = positions[0], mx = positions[0];
    for (const Vec3& p : positions) {
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
  }
  ++revision_;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Counter-clockwise on screen in this left-handed world means the cross product points
    // away from the viewer, so the outward normal is its negation.
    Vec3 n = -glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product is as long as twice the triangle's area, so adding it unnormalized weights
    // by area: triangles of area 3 and 1 pull a shared vertex 3 to 1.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    float len = glm::length(n);
    // A vertex that no triangle uses, or whose face normals cancel out, has a sum near zero; it
    // gets +y instead of a division by zero.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
  }
  // The normals changed, so the revision must move; the bounds depend only on positions and stay
  // as they are.
  ++revision_;
}

// The first broken rule ends the check, with its text in `error` if that is not null; on success
// `error` is left untouched. Submeshes may overlap or leave gaps, as only each one's own range is
// tested.
bool Mesh::Validate(std::string* error) const {
  auto fail = [&](std::string what) {
    if (error) *error = std::move(what);
    return false;
  };
  const size_t n = positions.size();
  if (!normals.empty() && normals.size() != n)
    return fail(fmt::format("{} normals for {} positions", normals.size(), n));
  if (!uvs.empty() && uvs.size() != n)
    return fail(fmt::format("{} uvs for {} positions", uvs.size(), n));
  if (!colors.empty() && colors.size() != n)
    return fail(fmt::format("{} colours for {} positions", colors.size(), n));
  if (indices.size() % 3 != 0)
    return fail(fmt::format("{} indices is not a whole number of triangles", indices.size()));
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n)
      return fail(fmt::format("index {} (at {}) is past the {} positions", indices[i], i, n));
  for (size_t s = 0; s < submeshes.size(); ++s) {
    const Submesh& sm = submeshes[s];
    // Added in 64 bits because a 32-bit sum can wrap: firstIndex 4294967295 plus 3 would come out
    // as 2 and pass.
    if (static_cast<uint64_t>(sm.firstIndex) + sm.indexCount > indices.size() ||
        sm.indexCount % 3 != 0)
      return fail(fmt::format("submesh {} covers indices {}..{} of {}", s, sm.firstIndex,
                              static_cast<uint64_t>(sm.firstIndex) + sm.indexCount,
                              indices.size()));
  }
  return true;
}

namespace {

// Puts every triangle in front-face order given the normals of its corners.
void OrientTriangles(Mesh& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    Vec3 geo = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    Vec3 want = m.normals[a] + m.normals[b] + m.normals[c];
    // A front face's cross product points against its normals, so a positive dot product means the
    // triangle is reversed, and swapping two corners flips it. The normals must be filled in and
    // the indices in range before this runs.
    if (glm::dot(geo, want) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

void AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

void Finish(Mesh& m, const char* name) {
  OrientTriangles(m);
  m.name = name;
  m.MarkChanged();
}

}  // namespace

std::shared_ptr<Mesh> MakeBoxMesh(const Vec3& size, const Color& color) {
  auto m = std::make_shared<Mesh>();
  const Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sgn : {1.0f, -1.0f}) {
      Vec3 n = axes[axis] * sgn;
      Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      // Each face has four vertices of its own, 24 in all, so the normals stay flat right up to
      // the edges.
      uint32_t base = static_cast<uint32_t>(m->positions.size());
      for (int k = 0; k < 4; ++k) {
        float su = (k == 1 || k == 2) ? 1.0f : -1.0f;
        float sv = (k >= 2) ? 1.0f : -1.0f;
        // Scales a corner of the cube spanning -1..1 by half the size: for size (2, 4, 6) the +x
        // face's first corner (1, -1, -1) lands at (1, -2, -3).
        Vec3 p = (n + u * su + v * sv) * h;
        AddVertex(*m, p, n, Vec2(su * 0.5f + 0.5f, sv * 0.5f + 0.5f));
      }
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
    }
  }
  if (!(color == Color::White())) m->colors.assign(m->positions.size(), color);
  Finish(*m, "Box");
  return m;
}

std::shared_ptr<Mesh> MakePlaneMesh(float width, float depth, int segments) {
  // At least one segment, since fx and fz divide by it.
  segments = std::max(1, segments);
  auto m = std::make_shared<Mesh>();
  for (int z = 0; z <= segments; ++z)
    for (int x = 0; x <= segments; ++x) {
      float fx = static_cast<float>(x) / segments, fz = static_cast<float>(z) / segments;
      AddVertex(*m, Vec3((fx - 0.5f) * width, 0, (fz - 0.5f) * depth), Vec3(0, 1, 0), Vec2(fx, fz));
    }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int z = 0; z < segments; ++z)
    for (int x = 0; x < segments; ++x) {
      // Lower corner of the cell in row-major order: with 2 segments a row has 3 vertices, so cell
      // x = 1, z = 1 starts at 4 and uses 4, 5, 8 and 4, 8, 7.
      uint32_t i = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
      for (uint32_t k : {i, i + 1, i + row + 1, i, i + row + 1, i + row}) m->indices.push_back(k);
    }
  Finish(*m, "Plane");
  return m;
}

std::shared_ptr<Mesh> MakeCylinderMesh(float radius, float height, int segments) {
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  const float hh = height * 0.5f;
  // Side: two rings with their own vertices so the normals stay smooth around and sharp at the
  // rims.
  for (int i = 0; i <= segments; ++i) {
    float a = 2.0f * kPi * i / segments;
    Vec3 n(std::cos(a), 0, std::sin(a));
    float u = static_cast<float>(i) / segments;
    AddVertex(*m, Vec3(n.x * radius, -hh, n.z * radius), n, Vec2(u, 0));
    AddVertex(*m, Vec3(n.x * radius, hh, n.z * radius), n, Vec2(u, 1));
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t b = static_cast<uint32_t>(i * 2);
    for (uint32_t k : {b, b + 1, b + 3, b, b + 3, b + 2}) m->indices.push_back(k);
  }
  for (float sgn : {1.0f, -1.0f}) {
    Vec3 n(0, sgn, 0);
    uint32_t center = static_cast<uint32_t>(m->positions.size());
    AddVertex(*m, Vec3(0, sgn * hh, 0), n, Vec2(0.5f, 0.5f));
    for (int i = 0; i <= segments; ++i) {
      float a = 2.0f * kPi * i / segments;
      AddVertex(*m, Vec3(std::cos(a) * radius, sgn * hh, std::sin(a) * radius), n,
                Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    for (int i = 0; i < segments; ++i) {
      // The rim follows the centre: with 3 segments the first cap's centre is vertex 8, and its
      // triangles are 8, 9, 10, then 8, 10, 11, then 8, 11, 12 before Finish orients them.
      uint32_t k = center + 1 + static_cast<uint32_t>(i);
      m->indices.insert(m->indices.end(), {center, k, k + 1});
    }
  }
  Finish(*m, "Cylinder");
  return m;
}

std::shared_ptr<Mesh> MakeSphereMesh(float radius, int rings, int segments) {
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  auto m = std::make_shared<Mesh>();
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * r / rings;  // from the top
    for (int s = 0; s <= segments; ++s) {
      float theta = 2.0f * kPi * s / segments;
      Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      AddVertex(*m, n * radius, n,
                Vec2(static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings));
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t i = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
      // At the poles a whole row collapses to one point, so one triangle of each quad has no area
      // and is left out. 12 rings and 18 segments give 2 * 18 * 11 = 396 triangles.
      if (r != 0) m->indices.insert(m->indices.end(), {i, i + 1, i + row + 1});
      if (r != rings - 1) m->indices.insert(m->indices.end(), {i, i + row + 1, i + row});
    }
  Finish(*m, "Sphere");
  return m;
}

std::shared_ptr<Mesh> MakeQuadMesh(float width, float height) {
  auto m = std::make_shared<Mesh>();
  const Vec3 n(0, 0, -1);
  AddVertex(*m, Vec3(-width * 0.5f, -height * 0.5f, 0), n, Vec2(0, 0));
  AddVertex(*m, Vec3(width * 0.5f, -height * 0.5f, 0), n, Vec2(1, 0));
  AddVertex(*m, Vec3(width * 0.5f, height * 0.5f, 0), n, Vec2(1, 1));
  AddVertex(*m, Vec3(-width * 0.5f, height * 0.5f, 0), n, Vec2(0, 1));
  m->indices = {0, 1, 2, 0, 2, 3};
  Finish(*m, "Quad");
  return m;
}

const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveShape shape) {
  static const std::shared_ptr<Mesh> none;
  // The first call builds all the shapes, whichever is asked for; being static, they keep the
  // returned reference valid afterwards.
  static const std::shared_ptr<Mesh> box = MakeBoxMesh(Vec3(1));
  static const std::shared_ptr<Mesh> plane = MakePlaneMesh(10, 10, 1);
  static const std::shared_ptr<Mesh> cylinder = MakeCylinderMesh(0.5f, 1.0f, 20);
  static const std::shared_ptr<Mesh> sphere = MakeSphereMesh(0.5f, 12, 18);
  static const std::shared_ptr<Mesh> quad = MakeQuadMesh(1, 1);
  switch (shape) {
    case PrimitiveShape::Box:
      return box;
    case PrimitiveShape::Plane:
      return plane;
    case PrimitiveShape::Cylinder:
      return cylinder;
    case PrimitiveShape::Sphere:
      return sphere;
    case PrimitiveShape::Quad:
      return quad;
    case PrimitiveShape::None:
      break;
  }
  return none;
}

}  // namespace tw
