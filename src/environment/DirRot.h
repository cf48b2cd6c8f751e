// A swinging sign or lamp: the object's yaw swings between 0 and `Degrees` degrees, `Speed` full
// swings a second, on the game clock (so every swinger of a scene keeps step).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class DirRot : public tw::Component {
 public:
  float Degrees = 0;  // the swing's width
  float Speed = 0;    // full swings per second
  float TimeS = 0;    // where in the swing it is: 0 at (0, 0, 0), 1 at (0, Degrees, 0)
  tw::Vec3 Initial{0, 0, 0}, Final{0, 0, 0};  // the swing's ends, set every frame

  // The fraction of the swing at `seconds` of game time.
  static float SwingAt(float speed, double seconds);

  void OnFrame() override;
};
