// The game's synthesised sound clips and music: one recipe per file, and the WAV encoding they
// are written in (44.1 kHz, 16-bit, mono).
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

// Every sound effect the game uses, in a fixed order.
const std::vector<SoundRecipe>& Recipes();
// The music loops (long clips, looped).
const std::vector<SoundRecipe>& MusicRecipes();
// An effect or a music loop by name.
const SoundRecipe* FindRecipe(const std::string& name);

// Music.cpp.
std::vector<int16_t> MenuMusic();

// A complete WAV file image of 16-bit mono PCM at `rate`.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);

}  // namespace tw::synth
