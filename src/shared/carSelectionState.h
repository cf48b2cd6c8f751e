// Class-wide state of the legacy 3D garage's car selection: the car shown, its template's name
// (which picks the level's engine sound) and whether the stat bars may be drawn.
#pragma once

#include <string>

namespace shared {

struct carSelectionState {
  int carIndex = 0;
  std::string carTransformName;  // empty unless that garage chose a car
  bool canRenderGUI = false;     // the stat bars are drawn only while true
};
inline carSelectionState carSelection;

}  // namespace shared
