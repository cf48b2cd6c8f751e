// The lamps of a race opponent, driven from its driver's state: the indicator on the side it is
// moving to while a lane move is under way, and the brake lights while it brakes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class AICar;
class LightChange;

class AICarLights : public tw::Component {
 public:
  tw::Ref<AICar> driver;                  // authored: the opponent's driver (this object when unset)
  tw::Ref<LightChange> indicators;        // authored: its indicator lights, or none
  tw::Ref<tw::GameObject> brakeLights;    // authored: the object whose own material shows the
                                          // brake lights ("_Metallic" 0 on, 1 off), or none

  void OnCreated() override;
  void OnFrame() override;

 private:
  void SetBrakeLights(bool on);
  int shownSide_ = 0;          // -1 left, +1 right, 0 off: what the indicators were last told
  bool brakesShown_ = false;
};
