// The module's registration list: one line per type or registration step it defines.
#include "platform/audio/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

void RegisterAudioTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(WavLoader);
  TW_REGISTER(AudioListener);
  TW_REGISTER(AudioSource);
}

}  // namespace tw
