// The synthesised sounds: made the same on every build, at sensible levels, loops that join
// without a click, engines at their intended firing rates, and the files the build wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Sounds.h"
#include "platform/audio/AudioClip.h"

using namespace tw;
using namespace tw::synth;

namespace {

int Peak(const std::vector<int16_t>& s) {
  int m = 0;
  for (int16_t v : s) m = std::max(m, std::abs(static_cast<int>(v)));
  return m;
}

// The lag (in Hz) of the strongest autocorrelation between `loHz` and `hiHz`.
double StrongestPeriodHz(const std::vector<int16_t>& s, double loHz, double hiHz) {
  const int rate = 44100;
  double best = -1e300;
  int bestLag = 0;
  for (int lag = static_cast<int>(rate / hiHz); lag <= static_cast<int>(rate / loHz); ++lag) {
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i) sum += double(s[i]) * s[(i + static_cast<size_t>(lag)) % s.size()];
    if (sum > best) {
      best = sum;
      bestLag = lag;
    }
  }
  return static_cast<double>(rate) / bestLag;
}

}  // namespace

TEST(Synth, EverySoundIsDeterministicAudibleAndUnclipped) {
  ASSERT_GE(Recipes().size(), 20u);
  for (const SoundRecipe& r : Recipes()) {
    SCOPED_TRACE(r.name);
    const auto a = r.make();
    EXPECT_EQ(a, r.make());
    const double seconds = static_cast<double>(a.size()) / 44100.0;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 3.0);
    EXPECT_GT(Peak(a), 32767 / 10);
    EXPECT_LT(Peak(a), 32767 * 95 / 100);
    if (!r.loop) {
      // One-shots start and end at rest: no click at either end.
      EXPECT_LT(std::abs(a.front()), 200);
      EXPECT_LT(std::abs(a.back()), 200);
    }
  }
}

TEST(Synth, LoopsJoinWithoutAClick) {
  int loops = 0;
  for (const SoundRecipe& r : Recipes()) {
    if (!r.loop) continue;
    SCOPED_TRACE(r.name);
    ++loops;
    const auto s = r.make();
    EXPECT_EQ(s.size(), 44100u);
    // The step across the seam is no larger than the usual step from one sample to the next.
    double meanStep = 0;
    for (size_t i = 1; i < s.size(); ++i) meanStep += std::abs(s[i] - s[i - 1]);
    meanStep /= static_cast<double>(s.size() - 1);
    EXPECT_LE(std::abs(s.front() - s.back()), 3 * meanStep);
    // And no DC offset is carried round and round.
    double mean = 0;
    for (int16_t v : s) mean += v;
    EXPECT_LT(std::abs(mean / static_cast<double>(s.size())), 30.0);
  }
  EXPECT_EQ(loops, 4);  // three engines and the skid
}

TEST(Synth, EnginesFireAtTheirRates) {
  struct Case {
    const char* name;
    double firingHz;
  } cases[] = {{"Engine1", 140}, {"Engine2", 165}, {"Engine3", 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SoundRecipe* r = FindRecipe(c.name);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(StrongestPeriodHz(r->make(), 70, 300), c.firingHz, c.firingHz * 0.04);
  }
}

TEST(Synth, TheBuildWroteEverySoundAsTheGameReadsIt) {
  for (const SoundRecipe& r : Recipes()) {
    SCOPED_TRACE(r.name);
    const std::string path = std::string(TW_SYNTH_SOUNDS_DIR) + "/" + r.name + ".wav";
    std::string error;
    auto clip = LoadWavClip(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), r.name);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->samples(), r.make());
  }
  EXPECT_EQ(FindRecipe("NoSuchSound"), nullptr);
}

TEST(Synth, TheMenuMusicIsAWholeNumberOfBarsThatLoopsWithoutASeam) {
  ASSERT_EQ(MusicRecipes().size(), 1u);
  const SoundRecipe* r = FindRecipe("MenuMusic");
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->loop);
  // Made once (it is long): the build's file, made by another process, shows it is the same
  // every time.
  const auto s = r->make();
  // Eight bars of four beats at 112 beats a minute.
  const double beat = 60.0 / 112;
  EXPECT_EQ(s.size(), static_cast<size_t>(32 * beat * 44100 + 0.5));
  EXPECT_GT(Peak(s), 32767 / 4);
  EXPECT_LT(Peak(s), 32767 * 95 / 100);
  double meanStep = 0, mean = 0;
  for (size_t i = 1; i < s.size(); ++i) meanStep += std::abs(s[i] - s[i - 1]);
  meanStep /= static_cast<double>(s.size() - 1);
  for (int16_t v : s) mean += v;
  EXPECT_LE(std::abs(s.front() - s.back()), 3 * meanStep);
  EXPECT_LT(std::abs(mean / static_cast<double>(s.size())), 30.0);
  // It plays all the way round: no beat of it is near silence.
  const size_t perBeat = static_cast<size_t>(beat * 44100);
  for (size_t b = 0; b + 1 < s.size() / perBeat; ++b) {
    double energy = 0;
    for (size_t i = b * perBeat; i < (b + 1) * perBeat; ++i) energy += double(s[i]) * s[i];
    EXPECT_GT(std::sqrt(energy / static_cast<double>(perBeat)), 1000.0) << "beat " << b;
  }
  // And the build wrote it where the template reads it.
  std::string error;
  auto clip = LoadWavClip(std::string(TW_SYNTH_SOUNDS_DIR) + "/MenuMusic.wav", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), s);
}
