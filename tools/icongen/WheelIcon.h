// A wheel seen face on, drawn into an RGBA picture: tyre, rim lip, spokes (or a pressed disc) and
// hub in the wheel set's own colours, with a light from above.
#pragma once

#include <cstdint>
#include <vector>

#include "Wheels.h"

namespace tw::icongen {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

struct WheelColours {
  Rgb tyre, rim, hub;
};

// `size` × `size` pixels, 4 bytes each, rows from the top; transparent outside the tyre.
std::vector<uint8_t> DrawWheelIcon(const tw::meshgen::WheelStyle& style, const WheelColours& c,
                                   int size);

}  // namespace tw::icongen
