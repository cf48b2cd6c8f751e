// Wheel meshes: a tyre with a rim of one of several spoke styles, one unit across, turning
// about x. Both faces carry the rim, so the same mesh serves the left and the right side.
#pragma once

#include <string>
#include <vector>

#include "MeshData.h"

namespace tw::meshgen {

// Material slots of every wheel.
enum WheelSlot { kTyre = 0, kRim, kHub, kWheelSlotCount };

struct WheelStyle {
  std::string name;
  float width;       // of the tyre, for a wheel one unit across
  float rimRadius;   // where the tyre's sidewall meets the rim (the wheel's radius is 0.5)
  int spokes;        // 0: a plain disc in the rim's colour
  float spokeWidth;  // across a spoke
};

const std::vector<WheelStyle>& WheelStyles();

MeshData BuildWheel(const WheelStyle& s);

}  // namespace tw::meshgen
