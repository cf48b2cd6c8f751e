// The wheel icon: every pixel is sampled 4 × 4 times at its wheel radius and angle and coloured by
// the part of the wheel there.
#include "WheelIcon.h"

#include <algorithm>
#include <cmath>

namespace tw::icongen {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Sample {
  Rgb c;
  float a = 0;
};

Rgb Shade(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Angular distance from `a` to the nearest of `n` spokes (radians), spoke 0 pointing up.
float SpokeDistance(float a, int n) {
  const float period = 2 * kPi / static_cast<float>(n);
  float d = std::fmod(a + kPi / 2, period);
  if (d < 0) d += period;
  return std::min(d, period - d);
}

// The wheel at (x, y) in wheel units (radius 0.5, y up).
Sample At(const tw::meshgen::WheelStyle& s, const WheelColours& c, float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  if (r > 0.5f) return {};
  const float light = 0.8f + 0.35f * y;  // brighter toward the top
  const float a = std::atan2(y, x);
  const float lipInner = s.rimRadius * 0.86f;
  if (r > s.rimRadius) {
    // Tyre: a soft sidewall bulge and a few tread blocks at the edge.
    const float bulge = 1.0f + 0.6f * std::sin((r - s.rimRadius) / (0.5f - s.rimRadius) * kPi);
    const bool tread = r > 0.47f && SpokeDistance(a, 28) < 0.05f;
    return {Shade(c.tyre, (tread ? 0.6f : bulge) * light), 1};
  }
  if (r > lipInner) return {Shade(c.rim, 1.15f * light), 1};
  const float hubR = s.rimRadius * 0.3f;
  if (r < hubR) return {Shade(c.hub, (r < hubR * 0.45f ? 1.3f : 1.0f) * light), 1};
  if (s.spokes == 0) {
    // A pressed disc with a ring of round holes.
    const float holeR = s.rimRadius * 0.6f, hole = s.rimRadius * 0.1f;
    const float ha = std::round(a / (2 * kPi / 8)) * (2 * kPi / 8);
    const float hx = holeR * std::cos(ha), hy = holeR * std::sin(ha);
    if ((x - hx) * (x - hx) + (y - hy) * (y - hy) < hole * hole) return {Shade(c.tyre, 0.5f), 1};
    return {Shade(c.rim, (0.85f + 0.25f * (r / s.rimRadius)) * light), 1};
  }
  // Spokes: straight bars of the style's width, a star's taper toward the lip.
  float half = s.spokeWidth * 0.5f;
  if (s.name == "Star") half *= 1.6f - 1.2f * (r / s.rimRadius);
  const float across = r * std::sin(SpokeDistance(a, s.spokes));
  if (across < half) return {Shade(c.rim, light), 1};
  return {Shade(c.tyre, 0.35f), 1};  // the dark inside of the wheel between the spokes
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A dark rim would vanish against the dark inside of the wheel: it is lifted toward grey, as a
// glossy black rim catches the light.
Rgb Readable(const Rgb& c) {
  const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  if (lum >= 0.3f) return c;
  const float k = 0.6f * (1.0f - lum / 0.3f);
  return {c.r + (0.42f - c.r) * k, c.g + (0.43f - c.g) * k, c.b + (0.46f - c.b) * k};
}

}  // namespace

std::vector<uint8_t> DrawWheelIcon(const tw::meshgen::WheelStyle& style, const WheelColours& given,
                                   int size) {
  const WheelColours c{given.tyre, Readable(given.rim), Readable(given.hub)};
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  constexpr int kSub = 4;
  const float scale = 1.0f / (static_cast<float>(size) - 4.0f);  // a 2-pixel margin
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sj = 0; sj < kSub; ++sj)
        for (int si = 0; si < kSub; ++si) {
          const float fx = (static_cast<float>(i) + (si + 0.5f) / kSub) - size * 0.5f;
          const float fy = size * 0.5f - (static_cast<float>(j) + (sj + 0.5f) / kSub);
          const Sample s = At(style, c, fx * scale, fy * scale);
          r += s.c.r * s.a;
          g += s.c.g * s.a;
          b += s.c.b * s.a;
          a += s.a;
        }
      uint8_t* p = &px[(static_cast<size_t>(j) * size + i) * 4];
      if (a > 0) {
        p[0] = Byte(r / a);
        p[1] = Byte(g / a);
        p[2] = Byte(b / a);
      }
      p[3] = Byte(a / (kSub * kSub));
    }
  return px;
}

}  // namespace tw::icongen
