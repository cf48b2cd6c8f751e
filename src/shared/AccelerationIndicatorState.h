// Class-wide state of the accelerator indicator: the accelerator flag the car, the traffic and
// the camera read.
#pragma once

namespace shared {

struct AccelerationIndicatorState {
  bool isAccelerating = false;  // the accelerator state for this frame
};
inline AccelerationIndicatorState AccelerationIndicator;

}  // namespace shared
