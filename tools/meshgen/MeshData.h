// A flat-shaded triangle soup split into material slots, built from quads, boxes and polygons,
// and written in the engine's text mesh format. The shapes the generators share live here.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace tw::meshgen {

inline constexpr float kPi = 3.14159265358979f;

using V3 = glm::vec3;

class MeshData {
 public:
  MeshData(std::string name, int slots);

  // A triangle whose front faces `outward` (the winding is fixed to match). Degenerate triangles
  // are dropped.
  void Tri(int slot, V3 a, V3 b, V3 c, V3 outward);
  // A quad a-b-c-d (in order around its edge), one flat normal for both halves.
  void Quad(int slot, V3 a, V3 b, V3 c, V3 d, V3 outward);
  // A quad facing away from `inside` (a point the face must turn its back to).
  void QuadAwayFrom(int slot, V3 a, V3 b, V3 c, V3 d, V3 inside);
  // An axis-aligned box.
  void Box(int slot, V3 center, V3 size);
  // A convex hexahedron: corners 0-3 one ring, 4-7 the opposite ring in the same order.
  void Hex(int slot, const std::array<V3, 8>& corners);
  // A simple polygon (convex or not, no holes) lying roughly in a plane, facing `outward`.
  void Polygon(int slot, const std::vector<V3>& ring, V3 outward);

  // Moves every vertex added so far by `offset` (used to place parts built around the origin).
  void Translate(V3 offset);

  const std::string& name() const { return name_; }
  int slotCount() const { return static_cast<int>(slots_.size()); }
  size_t triangleCount() const;
  // Smallest and largest corner over every vertex.
  void Bounds(V3& lo, V3& hi) const;

  // The mesh file text: shared vertices per (position, normal), faces per slot.
  std::string Text() const;

 private:
  struct Face {
    V3 p[3];
    V3 n;
  };
  std::string name_;
  std::vector<std::vector<Face>> slots_;
};

// Writes `text` to `path` through a temporary file, so an interrupted build never leaves half a
// file. False with the reason in `error`.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

}  // namespace tw::meshgen
