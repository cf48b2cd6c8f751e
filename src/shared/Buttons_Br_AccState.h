// Class-wide state of the touch zones: the brake zone's flag.
#pragma once

namespace shared {

struct Buttons_Br_AccState {
  bool isBrakesOn = false;  // the brake zone is held; drives only the button faces
};
inline Buttons_Br_AccState Buttons_Br_Acc;

}  // namespace shared
