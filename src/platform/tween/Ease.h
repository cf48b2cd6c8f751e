// Easing curves for tweens: pure functions from progress t in [0, 1] to an eased fraction that
// starts at exactly 0 and ends at exactly 1 (back and elastic overshoot in between).
#pragma once

#include <string_view>

namespace tw {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutElastic) + 1;

// The tweens' default easing.
inline constexpr Ease kDefaultEase = Ease::OutExpo;

// Eased fraction of progress t; t is clamped to [0, 1], so Evaluate(e, 0) == 0 and
// Evaluate(e, 1) == 1 for every curve. An unknown enum value behaves as Linear.
float Evaluate(Ease ease, float t);

// The classic form: the value between start and end at progress t (exactly end at t >= 1).
float Evaluate(Ease ease, float start, float end, float t);

// Content names of the curves ("Linear", "InOutBounce", ...); the same names are registered
// with the type registry so that components can author an Ease field.
std::string_view EaseName(Ease ease);
// The curve of that name; false (and *out untouched) for an unknown name.
bool EaseFromName(std::string_view name, Ease* out);

}  // namespace tw
