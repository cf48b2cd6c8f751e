// Registers the audio components and the WAV loader with the type registry (and the application's
// hooks where the module has them). The application and every test program that uses the module
// call it.
#pragma once

namespace tw {

void RegisterAudioTypes();

}  // namespace tw
