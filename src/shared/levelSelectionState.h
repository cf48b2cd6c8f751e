// Class-wide state of the legacy 3D garage's level selection: the name of the level scene chosen,
// which the loading spinner loads.
#pragma once

#include <string>

namespace shared {

struct levelSelectionState {
  std::string levelName;  // set before the spinner is shown; empty until a level is chosen
};
inline levelSelectionState levelSelection;

}  // namespace shared
