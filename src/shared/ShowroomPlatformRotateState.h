// Class-wide state of the showroom platform: the car-change hand-shake between the platform and
// the garages (the canvas garage and the 3D one).
#pragma once

#include <string>

#include "platform/core/Events.h"

namespace shared {

struct ShowroomPlatformRotateState {
  bool goDown = false;         // the platform is sinking; set by next / previous
  bool ComeUp = false;         // the platform is rising; set by the garage after the swap
  std::string NextOrPrevious;  // "Next" or "Previous": which way the pending swap goes
  // Raised when the sunk platform asks for the next / previous car, before it asks the canvas
  // garage: the 3D garage, which sits above the platform's module, listens here.
  tw::Event askNextCar;
  tw::Event askPreviousCar;
};
inline ShowroomPlatformRotateState ShowroomPlatformRotate;

}  // namespace shared
