// An opponent's right-hand ray sensor: 1 unit along its own forward axis (turned to the car's
// right), every frame; it reports anything at all beside the car.
#pragma once

#include "platform/core/Component.h"

namespace tw {
class PhysicsWorld;
}

class RightSIdeCheck : public tw::Component {
 public:
  bool rightCar = false;  // the last ray hit something

  static constexpr float kLength = 1;

  void OnCreated() override;
  void OnFrame() override;
 private:
  tw::PhysicsWorld* physics_ = nullptr;  // the World's physics world, found on first use
};
