// SDL start-up and shut-down shared by the engine modules that use SDL (the window, input,
// controllers, sensors). Subsystems are reference-counted: each module acquires what it uses and
// releases it when done; the last release calls SDL_Quit.
#pragma once

#include <cstdint>
#include <string>

namespace tw {

// SDL_InitSubSystem with the SDL_INIT_* flags; false (and `error`) on failure.
bool SdlAcquire(uint32_t sdlInitFlags, std::string* error = nullptr);
// Releases what one SdlAcquire took.
void SdlRelease(uint32_t sdlInitFlags);

}  // namespace tw
