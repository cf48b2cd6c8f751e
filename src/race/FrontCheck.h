// An opponent's forward ray sensor: 15 units along its own forward axis, every physics step; it
// reports a car (traffic, an opponent or the player) as the first thing ahead.
#pragma once

#include "platform/core/Component.h"

namespace tw {
class PhysicsWorld;
}

class FrontCheck : public tw::Component {
 public:
  // True when the last ray's first hit was tagged "trafficCar", "opponents" or "Player"; false when
  // it hit nothing; a hit on anything else leaves it as it was.
  bool frontCar = false;

  static constexpr float kLength = 15;

  void OnCreated() override;
  void OnPhysicsStep() override;
 private:
  tw::PhysicsWorld* physics_ = nullptr;  // the World's physics world, found on first use
};
