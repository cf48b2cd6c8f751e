// Class-wide state of the loading screen: the last percentage a loading screen showed in this
// process, kept across the scene switch it led to (headless summaries report it).
#pragma once

namespace shared {

struct UiLoadingState {
  int lastPercentage = -1;  // 0..100; -1 while no loading screen has shown one
};
inline UiLoadingState UiLoading;

}  // namespace shared
