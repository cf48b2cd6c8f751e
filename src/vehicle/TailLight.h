// The brake lights: the brake keys switch the "_Metallic" value of the target's own material
// (0 lights on, 1 lights off) on their press and release edges only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class TailLight : public tw::Component {
 public:
  // Authored: the object whose (first) material shows the brake lights; owned by the scene.
  tw::Ref<tw::GameObject> Target;

  void OnFrame() override;

 private:
  void SetLights(bool on);
  bool warned_ = false;
};
