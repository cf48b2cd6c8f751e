// The game's synthesised sound clips: one recipe per file, and the WAV encoding they are
// written in (44.1 kHz, 16-bit, mono).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::synth {

struct SoundRecipe {
  const char* name;         // file stem: "Engine1" is written as Engine1.wav
  bool loop;                // made to repeat seamlessly
  const char* description;  // what it is meant to sound like
  std::vector<int16_t> (*make)();
};

// Every clip the game uses, in a fixed order.
const std::vector<SoundRecipe>& Recipes();
const SoundRecipe* FindRecipe(const std::string& name);

// A complete WAV file image of 16-bit mono PCM at `rate`.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);

}  // namespace tw::synth
