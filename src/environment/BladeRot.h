// Blades and fans: the object turns about its own z axis at `Speed` degrees a second.
#pragma once

#include "platform/core/Component.h"

class BladeRot : public tw::Component {
 public:
  float Speed = 0;  // degrees per second; negative turns the other way

  void OnFrame() override;
};
