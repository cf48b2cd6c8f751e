// Reference-counted SDL subsystems.
#include "platform/sdl/SdlSubsystems.h"

#include <SDL2/SDL.h>

namespace tw {

namespace {
// Counts successful SdlAcquire calls not yet matched by a release, across all flags together, so
// that only the release reaching zero shuts SDL down.
int g_users = 0;
}

bool SdlAcquire(uint32_t flags, std::string* error) {
  if (SDL_InitSubSystem(flags) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  ++g_users;
  return true;
}

void SdlRelease(uint32_t flags) {
  if (g_users <= 0) return;
  SDL_QuitSubSystem(flags);
  if (--g_users == 0) SDL_Quit();
}

}  // namespace tw
