// The wheel-set holder on every wheel-set template: references to the wheels and steering pivots
// that whoever mounts the set (the player car) spins and turns. It has no behaviour of its own.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class wheelSetsScript : public tw::Component {
 public:
  // Objects of the wheel-set tree (not owned). WheelsBack, when set, is the whole back axle.
  tw::Ref<tw::GameObject> LeftFrontWheel;
  tw::Ref<tw::GameObject> LeftFrontWheelParent;
  tw::Ref<tw::GameObject> RightFrontWheel;
  tw::Ref<tw::GameObject> RightFrontWheelParent;
  tw::Ref<tw::GameObject> LeftBackWheel;
  tw::Ref<tw::GameObject> RightBackWheel;
  tw::Ref<tw::GameObject> WheelsBack;
};
