// A trigger near the finish line that stops the chase camera where it is when the player's car
// drives through it.
#pragma once

#include "platform/core/Component.h"

class StopCarCamera : public tw::Component {
 public:
  void OnTriggerEnter(tw::GameObject* other) override;
};
