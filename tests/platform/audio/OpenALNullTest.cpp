// The OpenAL back-end on OpenAL's null driver: voices come from a pool and go back to it, clips
// may be unloaded while they sound, and a device that cannot open leaves a working silent game.
// Every test here uses the null driver only: OpenAL fixes its driver once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"

using namespace tw;
using tw::test::LogCapture;
using tw::test::MakeTone;

namespace {

AudioSource* NewSource(World& w, const char* name = "Speaker") {
  auto* s = w.CreateObject(name)->AddComponent<AudioSource>();
  s->playOnEnable = false;
  return s;
}

// Runs 0.02 s frames in real time until `done` or `seconds` have passed; returns `done()`.
template <typename F>
bool RunUntil(World& w, double seconds, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    w.Frame(0.02);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

}  // namespace

TEST(OpenALNull, VoicesReturnToThePoolWhenSoundsEnd) {
  World w;
  AudioService& svc = InstallAudio(w, AudioBackend::OpenALNull);
  ASSERT_TRUE(svc.hasOutput());
  auto blip = MakeTone(880, 0.06);
  AudioSource* s = NewSource(w);
  s->PlayOneShot(blip.get());
  s->PlayOneShot(blip.get(), 0.5f);
  w.Frame(0.02);
  EXPECT_EQ(svc.stats().voicesInUse, 2);
  EXPECT_EQ(svc.stats().voicesStarted, 2);
  EXPECT_TRUE(RunUntil(w, 2.0, [&] { return svc.stats().voicesInUse == 0; }));
  EXPECT_FALSE(s->isPlaying());
  // The freed voices serve the next sounds; the pool does not grow.
  s->PlayOneShot(blip.get());
  w.Frame(0.02);
  EXPECT_EQ(svc.stats().voicesInUse, 1);
}

TEST(OpenALNull, StopPauseAndLoopReachTheVoice) {
  World w;
  AudioService& svc = InstallAudio(w, AudioBackend::OpenALNull);
  auto tone = MakeTone(440, 0.1);
  AudioSource* s = NewSource(w);
  s->clip = tone.get();
  s->loop = true;
  s->Play();
  w.Frame(0.02);
  ASSERT_EQ(svc.stats().voicesInUse, 1);
  s->Pause();
  // A paused looping voice is neither finished nor freed, however long it waits.
  EXPECT_FALSE(RunUntil(w, 0.3, [&] { return svc.stats().voicesInUse != 1; }));
  s->UnPause();
  EXPECT_FALSE(RunUntil(w, 0.3, [&] { return svc.stats().voicesInUse != 1; }));
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_EQ(svc.stats().voicesInUse, 0);
}

TEST(OpenALNull, BusyPoolStealsOneShotsButNeverTheClip) {
  World w;
  AudioOptions opt;
  opt.maxVoices = 2;
  AudioService& svc = InstallAudio(w, AudioBackend::OpenALNull, opt);
  auto longTone = MakeTone(440, 1.0);
  AudioSource* a = NewSource(w, "A");
  for (int i = 0; i < 3; ++i) {
    a->PlayOneShot(longTone.get());
    w.Frame(0.02);
  }
  EXPECT_EQ(svc.stats().voicesInUse, 2);
  EXPECT_EQ(svc.stats().voicesStolen, 1);
  EXPECT_EQ(a->oneShotCount(), 3);  // the cut one still counts its time

  AudioSource* b = NewSource(w, "B");
  b->clip = longTone.get();
  b->loop = true;
  b->Play();
  w.Frame(0.02);
  EXPECT_EQ(svc.stats().voicesStolen, 2);
  AudioSource* c = NewSource(w, "C");
  c->clip = longTone.get();
  c->loop = true;
  c->Play();
  w.Frame(0.02);
  EXPECT_EQ(svc.stats().voicesStolen, 3);  // the last one-shot makes room for C
  // Two looping clips now hold both voices; a third waits for one, silent but playing.
  AudioSource* d = NewSource(w, "D");
  d->clip = longTone.get();
  d->Play();
  w.Frame(0.02);
  EXPECT_EQ(svc.stats().voicesStolen, 3);
  EXPECT_GE(svc.stats().voicesRefused, 1);
  EXPECT_TRUE(d->isPlaying());
  const long started = svc.stats().voicesStarted;
  b->Stop();
  w.Frame(0.02);
  EXPECT_EQ(svc.stats().voicesStarted, started + 1);  // D picked up B's voice
  EXPECT_EQ(svc.stats().voicesInUse, 2);
}

TEST(OpenALNull, UnloadingAClipWhileItSoundsIsSafe) {
  World w;
  AudioService& svc = InstallAudio(w, AudioBackend::OpenALNull);
  auto tone = MakeTone(440, 2.0);
  AudioSource* s = NewSource(w);
  s->clip = tone.get();
  s->Play();
  s->PlayOneShot(tone.get());
  w.Frame(0.02);
  ASSERT_EQ(svc.stats().voicesInUse, 2);
  tone.reset();
  w.Frame(0.02);
  EXPECT_EQ(svc.stats().voicesInUse, 0);
  EXPECT_FALSE(s->isPlaying());
  // A new clip, possibly at the same address, gets its own data.
  auto other = MakeTone(660, 0.5);
  s->clip = other.get();
  s->Play();
  w.Frame(0.02);
  EXPECT_EQ(svc.stats().voicesInUse, 1);
}

TEST(OpenALNull, ADeviceThatCannotOpenLogsOnceAndStaysSilent) {
  LogCapture log;
  World w;
  AudioOptions opt;
  opt.deviceName = "No Such Device";
  AudioService& svc = InstallAudio(w, AudioBackend::OpenALNull, opt);
  EXPECT_FALSE(svc.hasOutput());
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("cannot open the 'No Such Device' output device"), std::string::npos)
      << log.errors[0];
  auto tone = MakeTone(440, 0.1);
  AudioSource* s = NewSource(w);
  s->clip = tone.get();
  s->Play();
  int frames = 0;
  while (s->isPlaying() && frames < 100) {
    w.Frame(0.02);
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST(OpenALNull, AnotherOpenALOutputInTheSameProcessIsRefusedClearly) {
  World first;
  ASSERT_TRUE(InstallAudio(first, AudioBackend::OpenALNull).hasOutput());
  LogCapture log;
  World second;
  AudioOptions opt;
  opt.waveFile = "/tmp/never-written.wav";
  AudioService& svc = InstallAudio(second, AudioBackend::OpenALWaveFile, opt);
  EXPECT_FALSE(svc.hasOutput());
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("already runs with the openal-null output"), std::string::npos)
      << log.errors[0];
}

TEST(OpenALNull, TwoWorldsEachKeepTheirOwnDevice) {
  World a;
  World b;
  AudioService& sa = InstallAudio(a, AudioBackend::OpenALNull);
  AudioService& sb = InstallAudio(b, AudioBackend::OpenALNull);
  auto tone = MakeTone(440, 1.0);
  AudioSource* x = NewSource(a);
  AudioSource* y = NewSource(b);
  x->PlayOneShot(tone.get());
  y->PlayOneShot(tone.get());
  y->PlayOneShot(tone.get());
  a.Frame(0.02);
  b.Frame(0.02);
  EXPECT_EQ(sa.stats().voicesInUse, 1);
  EXPECT_EQ(sb.stats().voicesInUse, 2);
}

TEST(OpenALNull, MoreThanOneListenerIsReportedOnce) {
  LogCapture log;
  World w;
  InstallAudio(w, AudioBackend::OpenALNull);
  w.CreateObject("Camera")->AddComponent<AudioListener>();
  w.CreateObject("Other Camera")->AddComponent<AudioListener>();
  for (int i = 0; i < 5; ++i) w.Frame(0.02);
  EXPECT_EQ(log.Count("2 audio listeners are active; the one on 'Camera' is used"), 1u);
}
