// Class-wide link to the scene's audio manager (which lives in the garage, above the run HUD and
// the car's sounds that must reach it): the manager puts its FncCheckAudioSettings in this slot
// when it is made, and the lower subsystems call CheckAudioSettings().
#pragma once

#include "platform/core/Events.h"

namespace shared {

struct AudioManagerState {
  // The latest audio manager's volume re-application; skipped once that manager is gone.
  tw::Slot<> DelCheckAudioSettings;
};
inline AudioManagerState AudioManager;

// Re-applies the effects and music volumes to every source the scene's audio manager holds;
// does nothing where the scene has no manager (no source registered with one).
inline void CheckAudioSettings() { AudioManager.DelCheckAudioSettings.Call(); }

}  // namespace shared
