// Class-wide state of the in-world buttons: the brake keys' flag.
#pragma once

namespace shared {

struct UIControlState {
  bool isBrakesOn = false;  // the brake keys are held; drives only the button faces
};
inline UIControlState UIControl;

}  // namespace shared
