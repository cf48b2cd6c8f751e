// Reference-counted SDL start-up and shut-down shared by the modules.
#include "platform/render/internal/SdlWindow.h"

#include <SDL2/SDL.h>

#include "platform/render/Renderer.h"
#include "platform/render/internal/GlBackend.h"

namespace tw {

namespace {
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

SDL_Window* SdlWindowOf(const Renderer& r) {
  auto& impl = const_cast<Renderer&>(r).impl();
  return impl.gl ? impl.gl->window() : nullptr;
}

}  // namespace tw
