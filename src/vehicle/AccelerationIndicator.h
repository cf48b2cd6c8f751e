// The accelerator state of the run: input sources (HUD pedal, keys, touch zones) hold
// isAccelerationPressed; once a frame it becomes the isAccelerating flag the car, camera and
// traffic read, and a released accelerator bleeds off the car's speed factor.
#pragma once

#include "platform/core/Component.h"
#include "shared/AccelerationIndicatorState.h"

class AccelerationIndicator : public tw::Component {
 public:
  // The instance of the current scene, set when it is enabled; cleared when that instance is
  // destroyed, so a stale scene never leaves a dangling pointer. Not owned.
  static inline AccelerationIndicator* Static = nullptr;

  // An input source holds the accelerator.
  bool isAccelerationPressed = false;

  // The accelerator state for this frame.
  static inline bool& isAccelerating = shared::AccelerationIndicator.isAccelerating;

  void OnEnabled() override;
  void OnFrame() override;
  void OnDestroyed() override;
};
