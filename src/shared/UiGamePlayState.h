// Class-wide state of the run HUD: the brake flag the car and the traffic read every physics
// step, and the speed a brake press needs.
#pragma once

namespace shared {

// A brake press counts only when the car is faster than this (run units).
inline constexpr float kBrakeSpeedThreshold = 2.01f;

struct UiGamePlayState {
  // The brake is held (and the car was faster than the threshold when it was pressed).
  bool IsBrakesOn = false;
};
inline UiGamePlayState UiGamePlay;

}  // namespace shared
