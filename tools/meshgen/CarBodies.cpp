// The six player car bodies. Each is one mesh with six material slots (paint, glass, trim,
// chrome, head lights, tail lights), about 300 to 450 triangles. Axes: x right, y up, +z ahead;
// the road is y = 0 and the car's centre is the origin.
#include "CarBodies.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tw::meshgen {
namespace {


// Height of the top contour at z (front and rear faces excluded), for parts that sit on it.
float TopY(const CarDesign& d, float z) {
  const auto& c = d.topContour;
  float best = -1;
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    float z0 = c[i].z, z1 = c[i + 1].z;
    if (std::abs(z0 - z1) < 1e-4f) continue;
    float lo = std::min(z0, z1), hi = std::max(z0, z1);
    if (z < lo || z > hi) continue;
    float t = (z - z0) / (z1 - z0);
    best = std::max(best, c[i].y + (c[i + 1].y - c[i].y) * t);
  }
  if (best < 0) throw std::runtime_error(d.name + ": no body top at z " + std::to_string(z));
  return best;
}

// The side profile, counter-clockwise in the (z, y) plane: the underside from the rear to the
// front with a notch over each wheel, then the authored top contour from the front to the rear.
std::vector<ZY> Profile(const CarDesign& d) {
  const float zF = d.topContour.front().z, zR = d.topContour.back().z;
  const float ra = d.wheelRadius + 0.035f, yc = d.wheelRadius;
  std::vector<ZY> p;
  p.push_back({zR + 0.06f, d.sillY});
  for (float wz : {d.rearWheelZ, d.frontWheelZ}) {
    const int segments = 8;
    for (int i = 0; i <= segments; ++i) {
      float th = kPi * (1.0f - static_cast<float>(i) / segments);
      float z = wz + ra * std::cos(th);
      float y = yc + ra * std::sin(th);
      // Where the body is too thin over the wheel the arch is flattened under the top.
      y = std::min(y, TopY(d, z) - 0.05f);
      y = std::max(y, d.sillY);
      if (i == 0) p.push_back({z, d.sillY});
      p.push_back({z, y});
      if (i == segments) p.push_back({z, d.sillY});
    }
  }
  p.push_back({zF - 0.06f, d.sillY});
  for (const ZY& q : d.topContour) p.push_back(q);
  // Consecutive duplicates (an arch that stays at sill height) would make empty edges.
  std::vector<ZY> out;
  for (const ZY& q : p)
    if (out.empty() || std::abs(out.back().z - q.z) > 1e-4f || std::abs(out.back().y - q.y) > 1e-4f)
      out.push_back(q);
  return out;
}

V3 Bilerp(const V3& b0, const V3& b1, const V3& t0, const V3& t1, float u, float v) {
  V3 bottom = b0 + (b1 - b0) * u, top = t0 + (t1 - t0) * u;
  return bottom + (top - bottom) * v;
}

// A four-sided face cut into a grid; cells inside the window rectangle are glass, the rest
// paint. b0-b1 is the bottom edge, t0-t1 the top edge above it (same direction).
void FramedFace(MeshData& m, V3 b0, V3 b1, V3 t0, V3 t1, const std::vector<float>& us,
                const std::vector<float>& vs, const std::vector<bool>& glassColumns, V3 inside) {
  for (size_t i = 0; i + 1 < us.size(); ++i)
    for (size_t j = 0; j + 1 < vs.size(); ++j) {
      bool glass = glassColumns[i] && j == 1 && vs.size() == 4;
      V3 a = Bilerp(b0, b1, t0, t1, us[i], vs[j]);
      V3 b = Bilerp(b0, b1, t0, t1, us[i + 1], vs[j]);
      V3 c = Bilerp(b0, b1, t0, t1, us[i + 1], vs[j + 1]);
      V3 e = Bilerp(b0, b1, t0, t1, us[i], vs[j + 1]);
      m.QuadAwayFrom(glass ? kGlass : kPaint, a, b, c, e, inside);
    }
}

// A prism of `sides` faces around `axis` (unit, x, y or z), capped at both ends.
void Prism(MeshData& m, int slot, V3 center, V3 axis, float radius, float length, int sides,
           float phase = 0) {
  V3 u = std::abs(axis.y) > 0.9f ? V3(1, 0, 0) : V3(0, 1, 0);
  V3 w = glm::normalize(glm::cross(axis, u));
  u = glm::normalize(glm::cross(w, axis));
  std::vector<V3> front, back;
  for (int i = 0; i < sides; ++i) {
    float a = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    V3 r = (u * std::cos(a) + w * std::sin(a)) * radius;
    front.push_back(center + axis * (length * 0.5f) + r);
    back.push_back(center - axis * (length * 0.5f) + r);
  }
  for (int i = 0; i < sides; ++i) {
    int j = (i + 1) % sides;
    m.QuadAwayFrom(slot, front[static_cast<size_t>(i)], front[static_cast<size_t>(j)],
                   back[static_cast<size_t>(j)], back[static_cast<size_t>(i)], center);
  }
  m.Polygon(slot, front, axis);
  m.Polygon(slot, back, -axis);
}

void LowerBody(MeshData& m, const CarDesign& d) {
  const std::vector<ZY> p = Profile(d);
  const float hw = d.halfWidth;
  std::vector<V3> right, left;
  for (const ZY& q : p) {
    right.push_back(V3(hw, q.y, q.z));
    left.push_back(V3(-hw, q.y, q.z));
  }
  m.Polygon(kPaint, right, V3(1, 0, 0));
  m.Polygon(kPaint, left, V3(-1, 0, 0));
  for (size_t i = 0; i < p.size(); ++i) {
    const ZY& a = p[i];
    const ZY& b = p[(i + 1) % p.size()];
    // Outward normal of a counter-clockwise edge in (z, y).
    V3 out(0, -(b.z - a.z), b.y - a.y);
    const bool underside = a.y <= d.sillY + 1e-4f && b.y <= d.sillY + 1e-4f;
    m.Quad(underside ? kTrim : kPaint, V3(hw, a.y, a.z), V3(hw, b.y, b.z), V3(-hw, b.y, b.z),
           V3(-hw, a.y, a.z), out);
  }
}

void Cabin(MeshData& m, const CarDesign& d) {
  const float yb = d.beltY - 0.03f, yt = d.roofY;
  const float wb = d.cabinHalfWidth, wr = d.roofHalfWidth;
  const V3 AL(-wb, yb, d.cabinA), AR(wb, yb, d.cabinA), DL(-wb, yb, d.cabinD), DR(wb, yb, d.cabinD);
  const V3 BL(-wr, yt, d.cabinB), BR(wr, yt, d.cabinB), CL(-wr, yt, d.cabinC), CR(wr, yt, d.cabinC);
  const V3 inside(0, (yb + yt) * 0.5f, (d.cabinA + d.cabinD) * 0.5f);
  m.QuadAwayFrom(kPaint, BL, BR, CR, CL, inside);  // roof
  const float h = yt - yb;
  const float vb = 0.05f / h + 0.06f, vt = 1 - 0.035f / h;
  // Windscreen and rear window: glass framed by thin pillars.
  FramedFace(m, AL, AR, BL, BR, {0, 0.06f, 0.94f, 1}, {0, vb * 0.6f, vt, 1}, {false, true, false},
             inside);
  FramedFace(m, DR, DL, CR, CL, {0, 0.07f, 0.93f, 1}, {0, vb * 0.6f, vt, 1}, {false, true, false},
             inside);
  // Sides: along z from the windscreen to the rear window; pillars are about 6 to 12 cm wide.
  const float len = d.cabinA - d.cabinD;
  const float ua = std::min(0.25f, 0.08f / len), uc = 1 - std::min(0.3f, 0.14f / len);
  std::vector<float> us{0, ua};
  std::vector<bool> glass{false};
  if (d.fourDoors) {
    const float mid = 0.5f * (ua + uc), half = 0.035f / len;
    us.insert(us.end(), {mid - half, mid + half});
    glass.insert(glass.end(), {true, false});
  }
  us.insert(us.end(), {uc, 1});
  glass.insert(glass.end(), {true, false});
  FramedFace(m, AR, DR, BR, CR, us, {0, vb, vt, 1}, glass, inside);
  FramedFace(m, AL, DL, BL, CL, us, {0, vb, vt, 1}, glass, inside);
}

void LightsAndBumpers(MeshData& m, const CarDesign& d, ZY head, ZY tail) {
  const float hw = d.halfWidth;
  const float zF = d.topContour.front().z, zR = d.topContour.back().z;
  // Bumpers wrap a little around the corners.
  m.Box(kTrim, V3(0, d.bumperY, zF + 0.02f), V3(2 * hw + 0.04f, 0.1f, 0.1f));
  m.Box(kTrim, V3(0, d.bumperY, zR - 0.02f), V3(2 * hw + 0.04f, 0.1f, 0.1f));
  for (float s : {-1.0f, 1.0f}) {
    m.Box(kHeadLight, V3(s * (hw - 0.15f), head.y, head.z), V3(0.2f, 0.07f, 0.06f));
    m.Box(kTailLight, V3(s * (hw - 0.13f), tail.y, tail.z), V3(0.2f, 0.075f, 0.05f));
    // Mirrors at the foot of the windscreen pillars.
    m.Box(kPaint, V3(s * (d.cabinHalfWidth + 0.05f), d.beltY + 0.04f, d.cabinA - 0.1f),
          V3(0.08f, 0.05f, 0.06f));
  }
  // Grille between the head lights, plates front and back.
  m.Box(kTrim, V3(0, head.y - 0.01f, head.z + 0.005f), V3(2 * hw - 0.62f, 0.07f, 0.05f));
  m.Box(kChrome, V3(0, d.bumperY, zF + 0.075f), V3(0.22f, 0.06f, 0.01f));
  m.Box(kChrome, V3(0, d.bumperY + 0.1f, zR - 0.005f), V3(0.22f, 0.07f, 0.02f));
}

void Details(MeshData& m, const CarDesign& d) {
  const float hw = d.halfWidth;
  const float zR = d.topContour.back().z;
  const float ra = d.wheelRadius + 0.035f;
  // Side sills between the arches.
  {
    float z0 = d.rearWheelZ + ra, z1 = d.frontWheelZ - ra;
    for (float s : {-1.0f, 1.0f})
      m.Box(kTrim, V3(s * (hw + 0.005f), d.sillY + 0.03f, 0.5f * (z0 + z1)),
            V3(0.02f, 0.06f, z1 - z0));
  }
  if (d.roofRack) {
    const float zc = 0.5f * (d.cabinB + d.cabinC), len = (d.cabinB - d.cabinC) * 0.85f;
    for (float s : {-1.0f, 1.0f})
      m.Box(kTrim, V3(s * (d.roofHalfWidth - 0.05f), d.roofY + 0.03f, zc), V3(0.04f, 0.04f, len));
    for (float z : {zc - len * 0.3f, zc + len * 0.3f})
      m.Box(kTrim, V3(0, d.roofY + 0.055f, z), V3(2 * d.roofHalfWidth - 0.06f, 0.02f, 0.04f));
  }
  if (d.fenderFlares) {
    for (float wz : {d.frontWheelZ, d.rearWheelZ})
      for (float s : {-1.0f, 1.0f})
        m.Box(kTrim, V3(s * (hw + 0.015f), d.wheelRadius + ra * 0.8f, wz),
              V3(0.05f, 0.09f, 2 * ra + 0.08f));
  }
  if (d.spareWheel) Prism(m, kTrim, V3(0, 0.5f, zR - 0.05f), V3(0, 0, 1), 0.16f, 0.1f, 10);
  if (d.hoodScoop) {
    const float z0 = 0.6f, z1 = 1.0f;
    const float y0 = TopY(d, z0), y1 = TopY(d, z1);
    m.Hex(kTrim, {V3(-0.14f, y1 - 0.01f, z1), V3(0.14f, y1 - 0.01f, z1), V3(0.16f, y0 - 0.01f, z0),
                  V3(-0.16f, y0 - 0.01f, z0), V3(-0.12f, y1 + 0.02f, z1), V3(0.12f, y1 + 0.02f, z1),
                  V3(0.14f, y0 + 0.07f, z0), V3(-0.14f, y0 + 0.07f, z0)});
  }
  if (d.stripes) {
    // Two dark stripes over the hood and the boot lid, just above the paint.
    const float zF = d.topContour.front().z;
    auto stripe = [&](float z0, float z1) {
      for (float s : {-1.0f, 1.0f}) {
        float x0 = s * 0.07f, x1 = s * 0.16f;
        float y0 = TopY(d, z0), y1 = TopY(d, z1);
        m.Hex(kTrim, {V3(x0, y0 - 0.01f, z0), V3(x1, y0 - 0.01f, z0), V3(x1, y1 - 0.01f, z1),
                      V3(x0, y1 - 0.01f, z1), V3(x0, y0 + 0.006f, z0), V3(x1, y0 + 0.006f, z0),
                      V3(x1, y1 + 0.006f, z1), V3(x0, y1 + 0.006f, z1)});
      }
    };
    stripe(d.cabinA + 0.02f, 0.6f);
    stripe(1.0f, zF - 0.09f);
    stripe(zR + 0.09f, d.cabinD - 0.02f);
    for (float s : {-1.0f, 1.0f})
      m.Box(kTrim, V3(s * 0.115f, d.roofY + 0.003f, 0.5f * (d.cabinB + d.cabinC)),
            V3(0.09f, 0.012f, (d.cabinB - d.cabinC) - 0.04f));
  }
  if (d.lipSpoiler) {
    const float z = zR + 0.1f;
    m.Box(kTrim, V3(0, TopY(d, z) + 0.02f, z), V3(2 * hw - 0.1f, 0.04f, 0.1f));
  }
  if (d.wing) {
    const float z = zR + 0.16f, y = TopY(d, z);
    for (float s : {-1.0f, 1.0f})
      m.Box(kTrim, V3(s * (hw - 0.2f), y + 0.07f, z), V3(0.04f, 0.16f, 0.06f));
    const float top = y + 0.16f;
    const float w = hw - 0.02f;
    // The wing plate leans back: its trailing edge is higher.
    m.Hex(kPaint, {V3(-w, top - 0.01f, z + 0.1f), V3(w, top - 0.01f, z + 0.1f),
                   V3(w, top + 0.02f, z - 0.12f), V3(-w, top + 0.02f, z - 0.12f),
                   V3(-w, top + 0.015f, z + 0.1f), V3(w, top + 0.015f, z + 0.1f),
                   V3(w, top + 0.045f, z - 0.12f), V3(-w, top + 0.045f, z - 0.12f)});
  }
  if (d.sideIntakes) {
    for (float s : {-1.0f, 1.0f})
      m.Box(kTrim, V3(s * (hw + 0.003f), 0.3f, d.rearWheelZ + 0.42f), V3(0.012f, 0.11f, 0.28f));
  }
  if (d.dualExhaust) {
    for (float s : {-1.0f, 1.0f})
      Prism(m, kChrome, V3(s * 0.28f, d.bumperY - 0.05f, zR - 0.06f), V3(0, 0, 1), 0.03f, 0.1f, 6);
  }
}

}  // namespace

const std::vector<CarDesign>& CarDesigns() {
  static const std::vector<CarDesign> designs = [] {
    std::vector<CarDesign> v;
    {
      CarDesign d;  // a small hatchback: short, upright, tall cabin to the very back
      d.name = "Pebble";
      d.halfWidth = 0.5f;
      d.sillY = 0.14f;
      d.topContour = {{1.04f, 0.18f},  {1.05f, 0.38f}, {0.95f, 0.46f}, {0.42f, 0.52f},
                      {-0.96f, 0.54f}, {-1.03f, 0.5f}, {-1.04f, 0.18f}};
      d.frontWheelZ = 0.66f, d.rearWheelZ = -0.66f, d.wheelRadius = 0.21f;
      d.cabinA = 0.42f, d.cabinB = 0.02f, d.cabinC = -0.84f, d.cabinD = -0.98f;
      d.beltY = 0.54f, d.roofY = 0.86f, d.cabinHalfWidth = 0.47f, d.roofHalfWidth = 0.41f;
      d.fourDoors = true;
      d.headLightY = 0.33f, d.tailLightY = 0.42f, d.bumperY = 0.2f;
      v.push_back(d);
    }
    {
      CarDesign d;  // a family saloon: three boxes, long boot
      d.name = "Meridian";
      d.halfWidth = 0.54f;
      d.sillY = 0.13f;
      d.topContour = {{1.25f, 0.17f},  {1.26f, 0.38f},  {1.16f, 0.46f},  {0.5f, 0.52f},
                      {-0.74f, 0.54f}, {-1.18f, 0.53f}, {-1.25f, 0.47f}, {-1.25f, 0.17f}};
      d.frontWheelZ = 0.82f, d.rearWheelZ = -0.8f, d.wheelRadius = 0.22f;
      d.cabinA = 0.5f, d.cabinB = 0.12f, d.cabinC = -0.42f, d.cabinD = -0.76f;
      d.beltY = 0.54f, d.roofY = 0.83f, d.cabinHalfWidth = 0.5f, d.roofHalfWidth = 0.43f;
      d.fourDoors = true;
      d.headLightY = 0.33f, d.tailLightY = 0.42f, d.bumperY = 0.2f;
      v.push_back(d);
    }
    {
      CarDesign d;  // a high, square off-roader with a roof rack and a spare wheel
      d.name = "Boulder";
      d.halfWidth = 0.58f;
      d.sillY = 0.22f;
      // A low beltline under a tall cabin: the in-car camera of every level sits just above it.
      d.topContour = {{1.28f, 0.26f},  {1.29f, 0.48f},  {1.2f, 0.55f},  {0.58f, 0.57f},
                      {-1.22f, 0.59f}, {-1.28f, 0.56f}, {-1.28f, 0.26f}};
      d.frontWheelZ = 0.84f, d.rearWheelZ = -0.84f, d.wheelRadius = 0.27f;
      d.cabinA = 0.58f, d.cabinB = 0.3f, d.cabinC = -1.14f, d.cabinD = -1.26f;
      d.beltY = 0.59f, d.roofY = 1.02f, d.cabinHalfWidth = 0.55f, d.roofHalfWidth = 0.5f;
      d.fourDoors = true;
      d.headLightY = 0.45f, d.tailLightY = 0.56f, d.bumperY = 0.3f;
      d.roofRack = d.fenderFlares = d.spareWheel = true;
      v.push_back(d);
    }
    {
      CarDesign d;  // a sports coupe: low nose, fastback, two doors
      d.name = "Kestrel";
      d.halfWidth = 0.55f;
      d.sillY = 0.11f;
      d.topContour = {{1.2f, 0.14f},   {1.21f, 0.3f},  {1.1f, 0.38f},
                      {0.9f, 0.44f},   {0.44f, 0.47f}, {-0.85f, 0.49f},
                      {-1.14f, 0.49f}, {-1.2f, 0.43f}, {-1.2f, 0.14f}};
      d.frontWheelZ = 0.79f, d.rearWheelZ = -0.78f, d.wheelRadius = 0.21f;
      d.cabinA = 0.44f, d.cabinB = 0.02f, d.cabinC = -0.34f, d.cabinD = -0.98f;
      d.beltY = 0.5f, d.roofY = 0.73f, d.cabinHalfWidth = 0.5f, d.roofHalfWidth = 0.39f;
      d.fourDoors = false;
      d.headLightY = 0.33f, d.tailLightY = 0.4f, d.bumperY = 0.17f;
      d.lipSpoiler = true;
      v.push_back(d);
    }
    {
      CarDesign d;  // a muscle car: long flat bonnet with a scoop, short deck, stripes
      d.name = "Brawler";
      d.halfWidth = 0.57f;
      d.sillY = 0.13f;
      d.topContour = {{1.32f, 0.16f},  {1.33f, 0.45f},  {1.27f, 0.51f},  {0.4f, 0.55f},
                      {-0.62f, 0.56f}, {-1.26f, 0.56f}, {-1.32f, 0.52f}, {-1.32f, 0.16f}};
      d.frontWheelZ = 0.88f, d.rearWheelZ = -0.86f, d.wheelRadius = 0.23f;
      d.cabinA = 0.4f, d.cabinB = 0.04f, d.cabinC = -0.38f, d.cabinD = -0.64f;
      d.beltY = 0.56f, d.roofY = 0.81f, d.cabinHalfWidth = 0.52f, d.roofHalfWidth = 0.44f;
      d.fourDoors = false;
      d.headLightY = 0.4f, d.tailLightY = 0.46f, d.bumperY = 0.2f;
      d.hoodScoop = d.stripes = d.dualExhaust = d.lipSpoiler = true;
      v.push_back(d);
    }
    {
      CarDesign d;  // a mid-engined supercar: wedge nose, cabin forward, big wing
      d.name = "Vortex";
      d.halfWidth = 0.6f;
      d.sillY = 0.1f;
      d.topContour = {{1.27f, 0.12f}, {1.28f, 0.24f},  {1.14f, 0.36f},
                      {0.86f, 0.45f}, {0.36f, 0.43f},  {-0.62f, 0.49f},
                      {-1.2f, 0.5f},  {-1.27f, 0.45f}, {-1.27f, 0.12f}};
      d.frontWheelZ = 0.86f, d.rearWheelZ = -0.84f, d.wheelRadius = 0.21f;
      d.cabinA = 0.36f, d.cabinB = -0.1f, d.cabinC = -0.46f, d.cabinD = -0.98f;
      d.beltY = 0.46f, d.roofY = 0.68f, d.cabinHalfWidth = 0.5f, d.roofHalfWidth = 0.36f;
      d.fourDoors = false;
      d.headLightY = 0.3f, d.tailLightY = 0.4f, d.bumperY = 0.15f;
      d.wing = d.sideIntakes = true;
      v.push_back(d);
    }
    return v;
  }();
  return designs;
}

namespace {

// Where the front (or rear) face of the body is at height y; lights sit half proud of it, and on
// a sloped nose half proud of the slope.
float FaceZ(const CarDesign& d, float y, bool front) {
  const auto& c = d.topContour;
  float z = front ? -1e9f : 1e9f;
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    const ZY& a = c[i];
    const ZY& b = c[i + 1];
    if ((y - a.y) * (y - b.y) > 0 || std::abs(b.y - a.y) < 1e-4f) continue;
    float zz = a.z + (b.z - a.z) * (y - a.y) / (b.y - a.y);
    z = front ? std::max(z, zz) : std::min(z, zz);
  }
  if (std::abs(z) < 1e8f) return z;
  return front ? c.front().z : c.back().z;
}

}  // namespace

MeshData BuildCarBody(const CarDesign& d) {
  MeshData m(d.name + "_Body", kCarSlotCount);
  LowerBody(m, d);
  Cabin(m, d);
  LightsAndBumpers(m, d, {FaceZ(d, d.headLightY, true), d.headLightY},
                   {FaceZ(d, d.tailLightY, false), d.tailLightY});
  Details(m, d);
  return m;
}

MeshData BuildBrakeLights(const CarDesign& d) {
  MeshData m(d.name + "_BrakeLights", 1);
  const float z = FaceZ(d, d.tailLightY, false) - 0.006f;
  for (float s : {-1.0f, 1.0f})
    m.Box(0, V3(s * (d.halfWidth - 0.13f), d.tailLightY, z), V3(0.18f, 0.06f, 0.04f));
  return m;
}

}  // namespace tw::meshgen
