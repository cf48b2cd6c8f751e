// The renderer's SDL window, for the render module's own back-ends. SDL start-up is shared
// through platform/sdl.
#pragma once

#include "platform/sdl/SdlSubsystems.h"

struct SDL_Window;

namespace tw {

class Renderer;

// The renderer's SDL window; null for the null back-end and for EGL offscreen surfaces.
SDL_Window* SdlWindowOf(const Renderer& renderer);

}  // namespace tw
