// The on-screen notice that progress will not be saved: one line over whatever scene is up,
// shown once for a few seconds when the save stops taking changes (at start or later).
#pragma once

namespace tw {

class PrefStore;
class World;

inline constexpr const char* kSaveNoticeText =
    "Progress will not be saved: the save cannot be written.";
inline constexpr double kSaveNoticeSeconds = 8;  // real time

// Listens to `store` and draws the notice through the World's renderer. Install it after the
// canvas UI and before the renderer, so that it lands on top of the UI in the same frame.
void InstallSaveNotice(World& world, PrefStore& store);

}  // namespace tw
