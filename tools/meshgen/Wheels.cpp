// Wheel meshes: 14-sided tyres (a low-poly look at the size cars are seen) with rims whose
// spokes make the spin visible.
#include "Wheels.h"

#include <cmath>

namespace tw::meshgen {
namespace {

constexpr int kSides = 14;

// A point at radius r and angle a (radians) in the wheel's plane, at axial position x.
V3 At(float x, float r, float a) { return V3(x, r * std::cos(a), r * std::sin(a)); }

float Angle(int i, int n) { return 2 * kPi * static_cast<float>(i) / static_cast<float>(n); }

}  // namespace

const std::vector<WheelStyle>& WheelStyles() {
  static const std::vector<WheelStyle> styles = {
      {"Steel", 0.42f, 0.3f, 0, 0},          // plain pressed disc with a hub cap
      {"Five", 0.42f, 0.33f, 5, 0.075f},     // five broad spokes
      {"Mesh", 0.44f, 0.35f, 10, 0.03f},     // ten thin spokes
      {"Star", 0.44f, 0.34f, 6, 0.06f},      // six-pointed star
      {"Turbo", 0.46f, 0.36f, 3, 0.11f},     // three wide blades
      {"Offroad", 0.52f, 0.27f, 8, 0.045f},  // deep tyre, small rim
  };
  return styles;
}

MeshData BuildWheel(const WheelStyle& s) {
  MeshData m("Wheel_" + s.name, kWheelSlotCount);
  const float h = s.width * 0.5f;
  const float lipOuter = s.rimRadius, lipInner = s.rimRadius * 0.86f;
  const V3 centre(0);
  for (int i = 0; i < kSides; ++i) {
    const float a0 = Angle(i, kSides), a1 = Angle(i + 1, kSides);
    // Tread and both sidewalls.
    m.QuadAwayFrom(kTyre, At(-h, 0.5f, a0), At(h, 0.5f, a0), At(h, 0.5f, a1), At(-h, 0.5f, a1),
                   centre);
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * h;
      const V3 out(side, 0, 0);
      m.Quad(kTyre, At(x, 0.5f, a0), At(x, 0.5f, a1), At(x, lipOuter, a1), At(x, lipOuter, a0),
             out);
      // The rim's lip stands a little proud of the tyre.
      const float xl = side * (h + 0.006f);
      m.Quad(kRim, At(xl, lipOuter, a0), At(xl, lipOuter, a1), At(xl, lipInner, a1),
             At(xl, lipInner, a0), out);
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    const V3 out(side, 0, 0);
    // The recessed face behind the spokes: dark for spoked rims, rim-coloured for a disc.
    const float xd = side * (h - 0.03f);
    std::vector<V3> disc;
    for (int i = 0; i < kSides; ++i) disc.push_back(At(xd, lipInner + 0.01f, Angle(i, kSides)));
    m.Polygon(s.spokes == 0 ? kRim : kHub, disc, out);
    // Spokes from the hub to the lip, each a raised bar.
    const float xs = side * (h - 0.004f);
    for (int k = 0; k < s.spokes; ++k) {
      const float a = Angle(k, s.spokes) + 0.3f;
      const V3 dir(0, std::cos(a), std::sin(a)), across(0, -std::sin(a), std::cos(a));
      const float r0 = 0.07f, r1 = lipInner + 0.005f, w0 = s.spokeWidth * 1.2f, w1 = s.spokeWidth;
      const V3 p0 = dir * r0 - across * w0 * 0.5f, p1 = dir * r0 + across * w0 * 0.5f;
      const V3 p2 = dir * r1 + across * w1 * 0.5f, p3 = dir * r1 - across * w1 * 0.5f;
      const V3 front(xs, 0, 0), back(xd, 0, 0);
      m.Quad(kRim, p0 + front, p1 + front, p2 + front, p3 + front, out);
      m.Quad(kRim, p1 + front, p2 + front, p2 + back, p1 + back, across);
      m.Quad(kRim, p0 + front, p3 + front, p3 + back, p0 + back, -across);
    }
    // Hub cap: a short hexagonal boss.
    const float xh = side * (h + 0.004f);
    std::vector<V3> cap;
    for (int i = 0; i < 6; ++i) cap.push_back(At(xh, 0.085f, Angle(i, 6)));
    m.Polygon(kRim, cap, out);
    for (int i = 0; i < 6; ++i) {
      const float a0 = Angle(i, 6), a1 = Angle(i + 1, 6);
      m.QuadAwayFrom(kRim, At(xh, 0.085f, a0), At(xh, 0.085f, a1), At(xd, 0.085f, a1),
                     At(xd, 0.085f, a0), V3(xh, 0, 0));
    }
  }
  return m;
}

}  // namespace tw::meshgen
