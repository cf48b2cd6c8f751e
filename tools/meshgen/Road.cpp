// The highway tile: four 2-unit lanes between solid edge lines, dashed lane lines, kerbs, grass
// to the horizon, guard rails on posts and street lamps. Long faces are cut into 10-unit pieces
// so per-vertex effects (fog, lighting) stay even along the road.
#include "Road.h"

#include <algorithm>

namespace tw::meshgen {
namespace {

constexpr float kSegment = 10.0f;

// A flat strip at height y from x0 to x1 along the whole tile, facing up.
void Strip(MeshData& m, int slot, float x0, float x1, float y, float z0, float z1) {
  for (float z = z0; z < z1 - 1e-3f; z += kSegment) {
    const float ze = std::min(z + kSegment, z1);
    m.Quad(slot, V3(x0, y, z), V3(x1, y, z), V3(x1, y, ze), V3(x0, y, ze), V3(0, 1, 0));
  }
}

}  // namespace

MeshData BuildHighwayTile() {
  MeshData m("HighwayTile", kRoadSlotCount);
  const float L = kRoadTileLength;
  Strip(m, kAsphalt, -4.6f, 4.6f, 0, 0, L);
  // Markings float a few millimetres above the asphalt.
  const float ym = 0.006f;
  for (float s : {-1.0f, 1.0f}) Strip(m, kMarking, s * 4.1f - 0.06f, s * 4.1f + 0.06f, ym, 0, L);
  for (float x : {-2.0f, 0.0f, 2.0f})
    for (float z = 0; z < L - 1e-3f; z += 10.0f)
      m.Quad(kMarking, V3(x - 0.06f, ym, z + 3), V3(x + 0.06f, ym, z + 3),
             V3(x + 0.06f, ym, z + 6.5f), V3(x - 0.06f, ym, z + 6.5f), V3(0, 1, 0));
  for (float s : {-1.0f, 1.0f}) {
    // Kerb: a low step up from the asphalt to the verge.
    const float xi = s * 4.6f, xo = s * 5.0f, yk = 0.07f;
    Strip(m, kKerb, std::min(xi, xo), std::max(xi, xo), yk, 0, L);
    for (float z = 0; z < L - 1e-3f; z += kSegment)
      m.Quad(kKerb, V3(xi, 0, z), V3(xi, yk, z), V3(xi, yk, z + kSegment), V3(xi, 0, z + kSegment),
             V3(-s, 0, 0));
    // Grass out to where the fog has swallowed everything.
    const float edges[] = {5.0f, 12.0f, 30.0f, 70.0f, 160.0f};
    for (int i = 0; i + 1 < 5; ++i) {
      const float a = s * edges[i], b = s * edges[i + 1];
      Strip(m, kGrass, std::min(a, b), std::max(a, b), i == 0 ? yk - 0.01f : 0.0f, 0, L);
    }
    // Guard rail on posts.
    m.Box(kRail, V3(s * 5.3f, 0.42f, L * 0.5f), V3(0.05f, 0.16f, L));
    for (float z = 2.5f; z < L; z += 5.0f)
      m.Box(kPole, V3(s * 5.36f, 0.22f, z), V3(0.07f, 0.44f, 0.07f));
    // Street lamps, staggered between the sides, arms reaching over the outer lanes.
    for (float z = (s > 0 ? 0.0f : 25.0f); z < L; z += 50.0f) {
      m.Box(kPole, V3(s * 6.0f, 2.6f, z), V3(0.14f, 5.2f, 0.14f));
      m.Box(kPole, V3(s * 5.2f, 5.15f, z), V3(1.6f, 0.08f, 0.1f));
      m.Box(kLamp, V3(s * 4.55f, 5.06f, z), V3(0.6f, 0.1f, 0.28f));
    }
  }
  return m;
}

}  // namespace tw::meshgen
