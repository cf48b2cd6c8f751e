// What OpenAL actually mixes, read back from its wave-file writer: a pitch change doubles the
// frequency heard, a volume change scales the amplitude, mute silences, distance attenuates. The writer runs in real
// time, so each test plays well under a second. All tests share one output file (OpenAL reads
// its configuration once per process); each World opens the device anew and rewrites it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "platform/audio/AudioService.h"
#include "platform/core/Transform.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/World.h"
#include "support/TestSupport.h"

using namespace tw;
using tw::test::MakeTone;

namespace {

const std::string& WavePath() {
  static tw::test::TempDir dir;
  static const std::string path = dir.str() + "/mix.wav";
  return path;
}

void RunFor(World& w, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto last = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto now = std::chrono::steady_clock::now();
    w.Frame(std::chrono::duration<double>(now - last).count());
    last = now;
  }
}

struct Mix {
  std::vector<float> x;  // mono, -1..1
  size_t first = 0, last = 0;  // the audible span
  // The part of the audible span between fractions `a` and `b` of it.
  std::pair<size_t, size_t> Part(double a, double b) const {
    const double n = static_cast<double>(last - first);
    return {first + static_cast<size_t>(a * n), first + static_cast<size_t>(b * n)};
  }
  // From `t0` to `t1` seconds after the sound became audible.
  std::pair<size_t, size_t> Window(double t0, double t1) const {
    auto at = [this](double t) { return std::min(x.size(), first + static_cast<size_t>(t * 44100)); };
    return {at(t0), at(t1)};
  }
  double Rms(std::pair<size_t, size_t> r) const {
    double s = 0;
    for (size_t i = r.first; i < r.second; ++i) s += double(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(std::max<size_t>(1, r.second - r.first)));
  }
  // Frequency from upward zero crossings, with a little hysteresis against noise.
  double Hz(std::pair<size_t, size_t> r) const {
    int ups = 0;
    bool low = false;
    size_t firstUp = 0, lastUp = 0;
    for (size_t i = r.first; i < r.second; ++i) {
      if (x[i] < -0.01f) low = true;
      if (low && x[i] > 0.01f) {
        low = false;
        if (ups == 0) firstUp = i;
        lastUp = i;
        ++ups;
      }
    }
    return ups < 2 ? 0.0 : (ups - 1) * 44100.0 / static_cast<double>(lastUp - firstUp);
  }
};

// Plays `setup`'s sound through a fresh wave device: `first` seconds, then `change`, then
// `second` seconds; returns what the device wrote.
Mix Record(const std::function<void(AudioSource&)>& setup, double first,
           const std::function<void(AudioSource&)>& change, double second) {
  {
    World w;
    AudioOptions opt;
    opt.waveFile = WavePath();
    AudioService& svc = InstallAudio(w, AudioBackend::OpenALWaveFile, opt);
    EXPECT_TRUE(svc.hasOutput());
    auto* s = w.CreateObject("Speaker")->AddComponent<AudioSource>();
    setup(*s);
    RunFor(w, first);
    change(*s);
    RunFor(w, second);
    EXPECT_TRUE(s->isPlaying());
  }  // the device closes with the World and completes the file
  std::string error;
  auto clip = LoadWavClip(WavePath(), error);
  EXPECT_TRUE(clip) << error;
  Mix m;
  if (!clip) return m;
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_EQ(clip->channels(), 1);
  for (int16_t v : clip->samples()) m.x.push_back(static_cast<float>(v) / 32768.0f);
  bool found = false;
  for (size_t i = 0; i < m.x.size(); ++i)
    if (std::fabs(m.x[i]) > 0.02f) {
      if (!found) m.first = i;
      found = true;
      m.last = i;
    }
  EXPECT_TRUE(found) << "the mix is silent";
  return m;
}

struct WaveOutput : ::testing::Test {
  std::unique_ptr<AudioClip> tone = MakeTone(440, 1.0, 0.3);
  std::function<void(AudioSource&)> playTone = [this](AudioSource& s) {
    s.clip = tone.get();
    s.loop = true;
    s.Play();
  };
};

}  // namespace

TEST_F(WaveOutput, PitchTwoDoublesTheFrequency) {
  Mix m = Record(playTone, 0.35, [](AudioSource& s) { s.pitch = 2.0f; }, 0.35);
  ASSERT_GT(m.last, m.first);
  EXPECT_NEAR(m.Hz(m.Part(0.1, 0.4)), 440.0, 15.0);
  EXPECT_NEAR(m.Hz(m.Part(0.65, 0.95)), 880.0, 30.0);
}

TEST_F(WaveOutput, VolumeScalesTheAmplitude) {
  Mix m = Record(playTone, 0.35, [](AudioSource& s) { s.volume = 0.25f; }, 0.35);
  ASSERT_GT(m.last, m.first);
  const double loud = m.Rms(m.Part(0.1, 0.4));
  const double quiet = m.Rms(m.Part(0.65, 0.95));
  EXPECT_GT(loud, 0.1);  // a 0.3 sine is 0.21 RMS at full volume
  EXPECT_NEAR(quiet / loud, 0.25, 0.04);
}

TEST_F(WaveOutput, MuteSilencesWhilePlaybackGoesOn) {
  Mix m = Record(playTone, 0.3, [](AudioSource& s) { s.mute = true; }, 0.3);
  ASSERT_GT(m.last, m.first);
  // The audible span ends at the mute; the file runs on for about as long again.
  const double audible = static_cast<double>(m.last - m.first) / 44100.0;
  const double total = static_cast<double>(m.x.size() - m.first) / 44100.0;
  EXPECT_GT(m.Rms(m.Part(0.1, 0.9)), 0.1);
  EXPECT_NEAR(audible, 0.3, 0.08);
  EXPECT_GT(total - audible, 0.2);
  double tail = 0;
  for (size_t i = m.last + 1; i < m.x.size(); ++i) tail = std::max(tail, double(std::fabs(m.x[i])));
  EXPECT_LT(tail, 0.02);
}

TEST_F(WaveOutput, DistanceFromTheListenerAttenuatesSpatialSources) {
  // Listener beside the source, then 20 units away: inverse-distance attenuation from
  // minDistance 1 gives 1/20. Both positions cross to OpenAL's axes; a mismatch would misjudge
  // the distance.
  auto setup = [this](AudioSource& s) {
    s.gameObject()->transform().SetPosition({3, 0, 20});
    s.spatialBlend = 1;
    s.minDistance = 1;
    auto* ears = s.world().CreateObject("Ears");
    ears->transform().SetPosition({3, 0, 19.5f});
    ears->AddComponent<AudioListener>();
    playTone(s);
  };
  Mix m = Record(setup, 0.35, [](AudioSource& s) {
    s.world().Find("Ears")->transform().SetPosition({3, 0, 0});
  }, 0.35);
  const double nearRms = m.Rms(m.Window(0.05, 0.28));
  const double farRms = m.Rms(m.Window(0.45, 0.62));
  EXPECT_GT(nearRms, 0.1);
  EXPECT_NEAR(farRms / nearRms, 0.05, 0.02);
}

TEST_F(WaveOutput, OneShotVolumeScaleCanRaiseAboveTheSourceVolume) {
  // Volume 0.5 with a one-shot at 3x mixes at gain 1.5: louder than full volume, not clamped.
  auto setup = [this](AudioSource& s) {
    s.volume = 0.5f;
    playTone(s);
  };
  Mix m = Record(setup, 0.35, [this](AudioSource& s) {
    s.Stop();
    s.PlayOneShot(tone.get(), 3.0f);
  }, 0.35);
  const double source = m.Rms(m.Part(0.1, 0.4));
  const double oneShot = m.Rms(m.Part(0.65, 0.95));
  EXPECT_NEAR(oneShot / source, 3.0, 0.3);
}
