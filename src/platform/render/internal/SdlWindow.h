// SDL ownership shared by the platform modules. The renderer owns the window; the input module
// polls the events (SDL_PollEvent in Stage::Input) and may need the window (relative mouse,
// text input). SDL subsystems are reference-counted here: each module acquires what it uses
// and releases it when done; the last release of everything calls SDL_Quit.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace tw {

class Renderer;

// SDL_InitSubSystem with the SDL_INIT_* flags; false (and `error`) on failure.
bool SdlAcquire(uint32_t sdlInitFlags, std::string* error = nullptr);
// Releases what one SdlAcquire took.
void SdlRelease(uint32_t sdlInitFlags);

// The renderer's SDL window; null for the null back-end and for EGL offscreen surfaces.
SDL_Window* SdlWindowOf(const Renderer& renderer);

}  // namespace tw
