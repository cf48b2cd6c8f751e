// A scenery spinner: its object turns about the vertical at 100 degrees a second, from the Euler
// angles it was created with.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Rotate : public tw::Component {
 public:
  static constexpr float kDegreesPerSecond = 100.0f;

  void OnCreated() override;
  void OnFrame() override;

  const tw::Vec3& angle() const { return angle_; }

 private:
  tw::Vec3 angle_{0, 0, 0};  // degrees; the yaw grows without bound, the rotation wraps by itself
};
