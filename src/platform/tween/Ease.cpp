// The standard easing equations (Penner), computed in double and returned as float.
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace tw {
namespace {

// Maps tween progress to an eased fraction and translates between curves and their names. Evaluate
// handles the ends of the range itself and passes only progress strictly between 0 and 1 to Curve,
// which holds the formulas and borrows OutBounce for the three bounce variants. The name table is
// indexed by the enum's integer value and serves the type registration as well as both lookup
// directions, so its order has to follow the enum.
constexpr double kPiD = 3.14159265358979323846;
constexpr double kBack = 1.70158;           // overshoot of about 10 %
constexpr double kBackInOut = kBack * 1.525;

// Four parabolas of the same steepness, each shifted so that it meets its neighbour at height 1.
// Since n equals d squared, the first reaches 1 at t = 1/d; there the second gives 7.5625 *
// (0.5/2.75)^2 + 0.75 = 0.25 + 0.75 = 1. The added constants are the low points of the rebounds.
double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1.0 / d) return n * t * t;
  if (t < 2.0 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Expects t strictly between 0 and 1, because some formulas miss the ends: InExpo gives 2^-10,
// about 0.001, at t = 0, and OutExpo gives about 0.999 at t = 1. Evaluate covers those two points.
double Curve(Ease e, double t) {
  const double u = 1.0 - t;        // time left
  const double s = 2.0 * t;        // first half mapped to [0, 1]
  const double r = 2.0 - 2.0 * t;  // second half mapped to [1, 0]
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0 - u * u;
    case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - r * r / 2.0;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0 - u * u * u;
    case Ease::InOutCubic: return t < 0.5 ? 4.0 * t * t * t : 1.0 - r * r * r / 2.0;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0 - u * u * u * u;
    case Ease::InOutQuart: return t < 0.5 ? 8.0 * t * t * t * t : 1.0 - r * r * r * r / 2.0;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.0 - u * u * u * u * u;
    case Ease::InOutQuint:
      return t < 0.5 ? 16.0 * t * t * t * t * t : 1.0 - r * r * r * r * r / 2.0;
    case Ease::InSine: return 1.0 - std::cos(t * kPiD / 2.0);
    case Ease::OutSine: return std::sin(t * kPiD / 2.0);
    case Ease::InOutSine: return -(std::cos(kPiD * t) - 1.0) / 2.0;
    case Ease::InExpo: return std::pow(2.0, 10.0 * t - 10.0);
    case Ease::OutExpo: return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, 10.0 - 20.0 * t)) / 2.0;
    case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::OutCirc: return std::sqrt(1.0 - u * u);
    case Ease::InOutCirc:
      return t < 0.5 ? (1.0 - std::sqrt(1.0 - s * s)) / 2.0 : (std::sqrt(1.0 - r * r) + 1.0) / 2.0;
    case Ease::InBack: return (kBack + 1.0) * t * t * t - kBack * t * t;
    // Goes past 1 before settling: at t = 0.5 it gives 1 - 2.70158 * 0.125 + 1.70158 * 0.25, about
    // 1.088.
    case Ease::OutBack: return 1.0 - (kBack + 1.0) * u * u * u + kBack * u * u;
    case Ease::InOutBack:
      return t < 0.5 ? s * s * ((kBackInOut + 1.0) * s - kBackInOut) / 2.0
                     : ((s - 2.0) * (s - 2.0) * ((kBackInOut + 1.0) * (s - 2.0) + kBackInOut) + 2.0) / 2.0;
    case Ease::InBounce: return 1.0 - OutBounce(u);
    case Ease::OutBounce: return OutBounce(t);
    // Each half is a full bounce at half height. At t = 0.25, s is 0.5, OutBounce(0.5) is 0.765625
    // and the result is about 0.117.
    case Ease::InOutBounce: return t < 0.5 ? (1.0 - OutBounce(1.0 - s)) / 2.0 : (1.0 + OutBounce(s - 1.0)) / 2.0;
    case Ease::InElastic: {
      constexpr double c = 2.0 * kPiD / 3.0;  // period 0.3 of the duration
      return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * c);
    }
    case Ease::OutElastic: {
      constexpr double c = 2.0 * kPiD / 3.0;
      return std::pow(2.0, -10.0 * t) * std::sin((10.0 * t - 0.75) * c) + 1.0;
    }
    case Ease::InOutElastic: {
      constexpr double c = 2.0 * kPiD / 4.5;  // period 0.45 of the duration
      return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c)) / 2.0
                     : std::pow(2.0, 10.0 - 20.0 * t) * std::sin((20.0 * t - 11.125) * c) / 2.0 + 1.0;
    }
  }
  return t;
}

// Entry i names the enum value i. A missing name would still compile and leave an empty entry at
// the end, so add a curve here and in the enum at the same position.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InSine", "OutSine", "InOutSine",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
    "InElastic", "OutElastic", "InOutElastic",
};

}  // namespace

TW_REGISTRATION(EaseEnum) {
  std::vector<std::pair<std::string, int>> values;
  for (int i = 0; i < kEaseCount; ++i) values.emplace_back(std::string(kNames[static_cast<size_t>(i)]), i);
  RegisterEnumType<Ease>("Ease", std::move(values));
}

float Evaluate(Ease ease, float t) {
  // The ends are pinned so that a finished tween lands exactly on its target, and NaN
  // progress (a zero-length division upstream) reads as finished rather than poisoning values.
  if (!(t < 1.0f)) return 1.0f;
  if (t <= 0.0f) return 0.0f;
  return static_cast<float>(Curve(ease, static_cast<double>(t)));
}

float Evaluate(Ease ease, float start, float end, float t) {
  const float e = Evaluate(ease, t);
  // Returning end directly avoids rounding in the sum below: from 1e8 to 1, the float difference
  // rounds to -1e8 and the sum would give 0 instead of 1.
  if (e == 1.0f) return end;
  return start + (end - start) * e;
}

std::string_view EaseName(Ease ease) {
  const int i = static_cast<int>(ease);
  // Values outside the enum get the name of the curve that Curve falls back to.
  return i >= 0 && i < kEaseCount ? kNames[static_cast<size_t>(i)] : std::string_view("Linear");
}

bool EaseFromName(std::string_view name, Ease* out) {
  // The match is exact, including case.
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[static_cast<size_t>(i)] == name) {
      if (out) *out = static_cast<Ease>(i);
      return true;
    }
  return false;
}

}  // namespace tw
