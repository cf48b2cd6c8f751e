// Class-wide state of the showroom's wheel holders: the wheel-set instance mounted on each
// showroom car, by car index (the catalogue holds at most this many cars).
#pragma once

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace shared {

inline constexpr int kShowroomCarSlots = 14;

struct menuCarWheelsState {
  std::array<tw::Ref<tw::GameObject>, kShowroomCarSlots> eachCarCurrentWheels;
};
inline menuCarWheelsState menuCarWheels;

}  // namespace shared
