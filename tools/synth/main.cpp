// tw_synth OUTDIR [NAME...]: writes the named clips and music (all of them when none is named) as
// NAME.wav into OUTDIR. Run by the build to produce generated/Sounds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Dsp.h"
#include "Sounds.h"

int main(int argc, char** argv) {
  using namespace tw::synth;
  if (argc < 2) {
    std::fprintf(stderr, "usage: tw_synth OUTDIR [NAME...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "tw_synth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  std::vector<const SoundRecipe*> todo;
  if (argc == 2) {
    for (const SoundRecipe& r : Recipes()) todo.push_back(&r);
    for (const SoundRecipe& r : MusicRecipes()) todo.push_back(&r);
  } else {
    for (int i = 2; i < argc; ++i) {
      const SoundRecipe* r = FindRecipe(argv[i]);
      if (!r) {
        std::fprintf(stderr, "tw_synth: no recipe for sound '%s'\n", argv[i]);
        return 2;
      }
      todo.push_back(r);
    }
  }
  for (const SoundRecipe* r : todo) {
    const auto bytes = EncodeWav(r->make(), kRate);
    const auto path = dir / (std::string(r->name) + ".wav");
    // Written beside, then renamed, so an interrupted build never leaves a half file behind.
    const auto tmp = path.string() + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "tw_synth: cannot write %s\n", tmp.c_str());
      return 1;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
      std::fprintf(stderr, "tw_synth: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
      return 1;
    }
  }
  return 0;
}
