// Class-wide state of the chase camera: the chosen mode, which the traffic's overtake texts
// read, and the published camera object.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace shared {

struct carCameraState {
  int cameraMode = 3;                           // the selected mode 1, 2 or 3
  bool cameraChanged = false;                   // false: blend toward the selected mode (always)
  tw::Ref<tw::GameObject> thisTransformStatic;  // the camera, published at creation
};
inline carCameraState carCamera;

}  // namespace shared
