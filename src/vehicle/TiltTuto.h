// The tilt-steering hint of the first three runs: it pops up after 1 s, goes away after 3 s, and
// its going away tells the run controller to start the traffic ("OnGameStart").
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class TiltTuto : public tw::Component {
 public:
  // Authored: the hint's text or picture (owned by the scene, usually a child of this object).
  tw::Ref<tw::GameObject> description;
  // The description's local scale before it was hidden.
  tw::Vec3 originalScale{1, 1, 1};

  // Preference key counting the runs that showed the hint.
  static constexpr const char* kPlayTimesKey = "tiltPlayTimes";

  void OnEnabled() override;
  void OnStart() override;
  void OnDisabled() override;
};
