// The skid loop of a shipped level as the player hears it, read back from OpenAL's wave-file
// writer: silent while the car drives, audible while it brakes at speed, silent again once the
// brake is released. The writer runs in real time, so the run lasts about a second and a half.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "content/ShippedContentSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"
#include "run/GamePlayController.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Plays the world in real time for `seconds`, as the windowed game does.
void RunFor(tw::World& w, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  auto last = Clock::now();
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto now = Clock::now();
    w.Frame(std::chrono::duration<double>(now - last).count());
    last = now;
  }
}

// The loudness of the mix between `a` and `b` seconds after the device opened.
double Rms(const std::vector<int16_t>& x, int rate, double a, double b) {
  const size_t from = std::min(x.size(), static_cast<size_t>(a * rate));
  const size_t to = std::min(x.size(), static_cast<size_t>(b * rate));
  double s = 0;
  for (size_t i = from; i < to; ++i) s += (x[i] / 32768.0) * (x[i] / 32768.0);
  return to > from ? std::sqrt(s / static_cast<double>(to - from)) : -1;
}

class SkidWaveTest : public ::testing::Test {
 protected:
  void TearDown() override {
    GamePlayController::trafficDisabled = false;
    content_test::StopShippedScene(world);
  }
  void Key(tw::Key k, bool down) {
    world.service<tw::Input>()->Inject(tw::InputEvent::KeyEvent(k, down));
  }

  tw::test::TempDir dir;
  tw::PrefStore prefs;  // in memory
  tw::World world;
};

TEST_F(SkidWaveTest, BrakingAtSpeedSoundsTheSkidLoopAndReleasingSilencesIt) {
  const std::string wave = dir.str() + "/mix.wav";
  Clock::time_point opened;
  GamePlayController::trafficDisabled = true;  // nothing else on the road to hear
  CarController::hasCrashed = false;
  const std::string problem = content_test::StartShippedScene(world, prefs, "S2_Highway", [&] {
    tw::AudioOptions options;
    options.waveFile = wave;
    opened = Clock::now();
    ASSERT_TRUE(tw::InstallAudio(world, tw::AudioBackend::OpenALWaveFile, options).hasOutput());
  });
  ASSERT_TRUE(problem.empty()) << problem;
  SoundController* sounds = SoundController::Static;
  ASSERT_NE(sounds, nullptr);
  tw::AudioSource* skid = sounds->brakesAudioControl.get();
  ASSERT_NE(skid, nullptr);
  // Only the skid loop is listened to: the engine and every other source are muted.
  for (tw::AudioSource* s : world.FindObjectsOfType<tw::AudioSource>(true))
    if (s != skid) s->mute = true;

  // Up to speed at once (headless steps), then drive on for a moment in real time.
  Key(tw::Key::Up, true);
  for (int i = 0; i < 3000 && CarController::actualSpeed < 9; ++i) world.StepFrame();
  ASSERT_GE(CarController::actualSpeed, 9) << "the car did not get up to speed";
  const double driving = Since(opened);
  RunFor(world, 0.4);
  const double braking = Since(opened);
  Key(tw::Key::Up, false);
  Key(tw::Key::Down, true);
  RunFor(world, 0.5);
  EXPECT_GT(CarController::actualSpeed, 4) << "still braking at speed";
  EXPECT_TRUE(skid->isPlaying());
  EXPECT_FALSE(skid->mute);
  const double released = Since(opened);
  Key(tw::Key::Down, false);
  RunFor(world, 0.5);
  EXPECT_TRUE(skid->mute);
  const double end = Since(opened);
  content_test::StopShippedScene(world);
  tw::InstallAudio(world, tw::AudioBackend::Null);  // the wave device closes and completes the file

  std::string error;
  auto clip = tw::LoadWavClip(wave, error);
  ASSERT_TRUE(clip) << error;
  const std::vector<int16_t>& x = clip->samples();
  const int rate = clip->frequency();
  ASSERT_EQ(clip->channels(), 1);
  // Margins on either side of each change cover the mixer's latency.
  const double before = Rms(x, rate, driving + 0.1, braking - 0.05);
  const double during = Rms(x, rate, braking + 0.15, released - 0.05);
  const double after = Rms(x, rate, released + 0.15, end - 0.05);
  EXPECT_LT(before, 0.002) << "the skid loop sounds while driving straight";
  EXPECT_GT(during, 0.05) << "the skid loop is not heard while braking";
  EXPECT_LT(after, 0.002) << "the skid loop sounds on after the brake is released";
}

}  // namespace
