// The source state machine on the Null back-end: what game logic reads (isPlaying, time,
// one-shots) must follow the clips' lengths frame by frame, deterministically.
#include <gtest/gtest.h>

#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/AudioService.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

using namespace tw;
using tw::test::MakeTone;

namespace {

// Steps a World in 0.02 s frames and checks what an AudioSource reports while its clip and
// one-shots run out. Time passes in the World's frames, and the first frame after a start adds no
// playing time, so an unlooped clip takes its length divided by pitch, rounded up to whole frames,
// plus one. The fixture supplies a World with Null audio, clips of known length and a frame
// counter. Later tests build their own World to cover the service's installation and the access to
// fields and methods through the type registry.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallAudio(world, AudioBackend::Null); }

  // AddComponent enables the source before the clip is assigned, so playOnEnable, on by default,
  // finds nothing to start and the tests begin with a silent source.
  AudioSource* NewSource(AudioClip* c = nullptr) {
    auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->clip = c;
    return s;
  }
  // Frames of 0.02 s until the source stops playing, at most `limit`.
  int FramesUntilSilent(AudioSource* s, int limit = 1000) {
    // Steps before it looks, so the count includes the frame on which the sound ended. One-shots
    // keep isPlaying true as well, so this waits for the last of them; -1 matches no expected
    // count.
    for (int f = 1; f <= limit; ++f) {
      world.StepFrame();
      if (!s->isPlaying()) return f;
    }
    return -1;
  }

  // Members are destroyed in reverse order, so the clips go before the World and its sources,
  // which must therefore cope with a clip that is gone.
  World world;
  std::unique_ptr<AudioClip> halfSecond = MakeTone(440, 0.5);
  std::unique_ptr<AudioClip> tenth = MakeTone(440, 0.1);
};

}  // namespace

TEST_F(AudioSourceTest, PlayLastsTheClipLengthOverPitch) {
  // The frame of Play counts from the next frame: a 0.5 s clip ends on the 26th frame of 0.02 s.
  struct Case {
    float pitch;
    int frames;
  } cases[] = {{1.0f, 26}, {2.0f, 14}, {0.5f, 51}, {2.5f, 11}};
  // Pitch 2 leaves 0.25 s, which is 12.5 frames: 13 when rounded up, 14 with the starting frame.
  // Pitch 2.5 leaves 0.2 s, exactly 10 frames, so 11.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    AudioSource* s = NewSource(halfSecond.get());
    s->pitch = c.pitch;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(FramesUntilSilent(s), c.frames);
    EXPECT_EQ(s->time(), 0.0f);
  }
}

TEST_F(AudioSourceTest, GamePauseDoesNotPauseSound) {
  // Scaled time stands still, yet the clip still ends on frame 26, so sources must run on unscaled
  // time.
  world.time().timeScale = 0;
  AudioSource* s = NewSource(halfSecond.get());
  s->Play();
  EXPECT_EQ(FramesUntilSilent(s), 26);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseContinues) {
  AudioSource* s = NewSource(halfSecond.get());
  s->Play();
  // Eleven frames give ten of playing time, 10 * 0.02 = 0.2 s, because the first does not count.
  for (int i = 0; i < 11; ++i) world.StepFrame();
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  for (int i = 0; i < 50; ++i) world.StepFrame();
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
  s->Resume();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(FramesUntilSilent(s), 15);  // the remaining 0.3 s
}

TEST_F(AudioSourceTest, PauseOfAStoppedSourceDoesNothing) {
  AudioSource* s = NewSource(halfSecond.get());
  s->Pause();
  EXPECT_FALSE(s->isPaused());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndEndsAPause) {
  AudioSource* s = NewSource(halfSecond.get());
  s->Play();
  for (int i = 0; i < 20; ++i) world.StepFrame();
  s->Pause();
  // Play on a paused source starts over instead of continuing: 0.38 s had been played, but the
  // full 26 frames follow.
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  EXPECT_EQ(FramesUntilSilent(s), 26);
}

TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShot) {
  AudioSource* s = NewSource(halfSecond.get());
  s->Play();
  s->PlayOneShot(halfSecond.get());
  world.StepFrame();
  s->Pause();
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWraps) {
  AudioSource* s = NewSource(tenth.get());
  s->loop = true;
  s->Play();
  for (int i = 0; i < 38; ++i) world.StepFrame();  // 37 frames of clock: 0.74 s
  EXPECT_TRUE(s->isPlaying());
  // 0.74 s is seven whole passes of 0.1 s and 0.04 s into the eighth.
  EXPECT_NEAR(s->time(), 0.04f, 1e-3);
  // Turning the loop off lets the current pass finish: 0.06 s more.
  s->loop = false;
  EXPECT_EQ(FramesUntilSilent(s), 3);
}

TEST_F(AudioSourceTest, OneShotsOverlapOnOneSourceWithoutTouchingTheClip) {
  AudioSource* s = NewSource(halfSecond.get());
  s->PlayOneShot(tenth.get(), 2.0f);
  s->PlayOneShot(halfSecond.get());
  s->PlayOneShot(tenth.get());
  EXPECT_EQ(s->oneShotCount(), 3);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);  // the clip itself was never started
  // The 0.1 s one-shots need 5 frames plus the starting one. The long one has then played 0.1 s
  // and ends 20 frames later, so the 26 below come from the clip.
  for (int i = 0; i < 6; ++i) world.StepFrame();
  EXPECT_EQ(s->oneShotCount(), 1);  // the two short ones are done
  s->Play();                        // starting the clip leaves the one-shot alone
  EXPECT_EQ(s->oneShotCount(), 1);
  EXPECT_EQ(FramesUntilSilent(s), 26);
}

TEST_F(AudioSourceTest, OneShotsFollowPitchAndPause) {
  AudioSource* s = NewSource();
  s->pitch = 2;
  s->PlayOneShot(halfSecond.get());
  // This frame uses up the start, which adds no time, so the 13 frames after the pause are just
  // 0.25 s at pitch 2, rounded up.
  world.StepFrame();
  s->Pause();
  for (int i = 0; i < 30; ++i) world.StepFrame();
  EXPECT_EQ(s->oneShotCount(), 1);
  s->UnPause();
  EXPECT_EQ(FramesUntilSilent(s), 13);
}

TEST_F(AudioSourceTest, MutedSourcesKeepTime) {
  AudioSource* s = NewSource(halfSecond.get());
  s->mute = true;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(FramesUntilSilent(s), 26);
}

TEST_F(AudioSourceTest, DisabledSourcesAreSilentAndIgnorePlay) {
  AudioSource* s = NewSource(halfSecond.get());
  s->Play();
  s->PlayOneShot(tenth.get());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->oneShotCount(), 0);
  s->Play();
  s->PlayOneShot(tenth.get());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->oneShotCount(), 0);

  // Deactivating the object silences it the same way.
  s->SetEnabled(true);  // playOnEnable starts the clip again
  EXPECT_TRUE(s->isPlaying());
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->playOnEnable = false;
  s->gameObject()->SetActive(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnEnableNeedsAClip) {
  auto* o = world.CreateObject("Speaker");
  // Inactive while the component is added, so the clip is already in place when the source is
  // first enabled.
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->clip = halfSecond.get();
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  AudioSource* none = NewSource();
  none->Play();
  EXPECT_FALSE(none->isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipEndsThePlayingOne) {
  AudioSource* s = NewSource(halfSecond.get());
  s->Play();
  s->clip = tenth.get();
  // The change shows at once, without a frame in between; a frame then passes before the old clip
  // is put back.
  EXPECT_FALSE(s->isPlaying());
  world.StepFrame();
  EXPECT_FALSE(s->isPlaying());
  s->clip = halfSecond.get();  // the old clip does not come back
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, UnloadedClipsEndTheirSounds) {
  auto temp = MakeTone(300, 1.0);
  AudioSource* s = NewSource(temp.get());
  s->Play();
  s->PlayOneShot(temp.get());
  world.StepFrame();
  temp.reset();
  EXPECT_FALSE(s->isPlaying());
  world.StepFrame();
  EXPECT_EQ(s->oneShotCount(), 0);
  s->Play();  // the clip reference reads as empty now
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OutOfRangeSettingsAreClamped) {
  AudioSource* s = NewSource(halfSecond.get());
  struct Case {
    float pitch, volume, pitchUsed, volumeUsed;
  } cases[] = {
      {1.5f, 0.5f, 1.5f, 0.5f},
      {-3.0f, -1.0f, 0.0f, 0.0f},
      {100.0f, 2.5f, 16.0f, 1.0f},
      {NAN, NAN, 1.0f, 0.0f},
      {INFINITY, INFINITY, 16.0f, 1.0f},
  };
  // Not-a-number has no nearest limit, so pitch falls back to 1 and volume to silence; the other
  // out-of-range values go to the ends of 0..16 and 0..1.
  for (const Case& c : cases) {
    s->pitch = c.pitch;
    s->volume = c.volume;
    EXPECT_EQ(s->effectivePitch(), c.pitchUsed);
    EXPECT_EQ(s->effectiveVolume(), c.volumeUsed);
  }
  // Pitch 0 holds the sound where it is.
  s->pitch = 0;
  s->Play();
  for (int i = 0; i < 100; ++i) world.StepFrame();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, ManyOneShotsDropTheOldest) {
  AudioSource* s = NewSource();
  // No frame runs between the calls, so no sound can finish; the count stops at 32 because that is
  // the limit for one source.
  for (int i = 0; i < 100; ++i) s->PlayOneShot(halfSecond.get());
  EXPECT_EQ(s->oneShotCount(), 32);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheService) {
  AudioService& svc = AudioOf(world);
  AudioSource* a = NewSource(halfSecond.get());
  AudioSource* b = NewSource(halfSecond.get());
  a->Play();
  b->Play();
  EXPECT_EQ(svc.sourceCount(), 2u);
  // A frame runs after Destroy before the count is read, whereas disabling a source takes it off
  // the count at once.
  world.Destroy(a->gameObject());
  world.StepFrame();
  EXPECT_EQ(svc.sourceCount(), 1u);
  b->SetEnabled(false);
  EXPECT_EQ(svc.sourceCount(), 0u);
  EXPECT_FALSE(svc.hasOutput());
}

TEST(AudioService, SourcesWorkInAWorldWithoutInstalledAudio) {
  World world;
  auto clip = MakeTone(440, 0.1);
  auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  // Nothing called InstallAudio, so adding the source must have created the service, with the Null
  // back-end.
  ASSERT_NE(world.service<AudioService>(), nullptr);
  EXPECT_EQ(world.service<AudioService>()->backend(), AudioBackend::Null);
  s->PlayOneShot(clip.get());
  int frames = 0;
  while (s->isPlaying() && frames < 100) {
    world.StepFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 6);
}

TEST(AudioService, ReinstallingKeepsTheSourcesAndTheirState) {
  World world;
  auto clip = MakeTone(440, 0.5);
  InstallAudio(world, AudioBackend::Null);
  auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->clip = clip.get();
  s->Play();
  for (int i = 0; i < 11; ++i) world.StepFrame();
  AudioService& again = InstallAudio(world, AudioBackend::Null);
  EXPECT_EQ(world.service<AudioService>(), &again);
  EXPECT_EQ(again.sourceCount(), 1u);
  // One update handler only: the clock does not run twice as fast.
  int frames = 0;
  // 0.2 s has been played, leaving 0.3 s or 15 frames. A second handler would advance 0.04 s a
  // frame and end it after 8.
  while (s->isPlaying() && frames < 100) {
    world.StepFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 15);
}

TEST(AudioService, BackendNames) {
  for (AudioBackend b : {AudioBackend::Null, AudioBackend::OpenALDefault, AudioBackend::OpenALNull,
                         AudioBackend::OpenALWaveFile}) {
    // Starts as Null each time, so the other back-ends pass only if the parser writes its result.
    AudioBackend parsed = AudioBackend::Null;
    EXPECT_TRUE(ParseAudioBackend(AudioBackendName(b), parsed));
    EXPECT_EQ(parsed, b);
  }
  AudioBackend unused;
  EXPECT_FALSE(ParseAudioBackend("alsa", unused));
  EXPECT_FALSE(ParseAudioBackend("", unused));
}

TEST(AudioRegistry, AuthoredFieldsAndMethodsByName) {
  const TypeInfo* t = TypeRegistry::Find("AudioSource");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"clip", "volume", "pitch", "loop", "playOnEnable", "mute", "spatialBlend",
                        "minDistance", "maxDistance"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
  EXPECT_EQ(t->FindField("clip")->type->kind, Kind::ResourceRef);
  ASSERT_NE(TypeRegistry::Find("AudioListener"), nullptr);

  World world;
  auto clip = MakeTone(440, 0.5);
  auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  // An authored event list calls these by name.
  ASSERT_TRUE(t->FindField("clip")->type->setRef(t->FindField("clip")->access(static_cast<Component*>(s)), clip.get()));
  EXPECT_TRUE(TypeRegistry::Call(s, "Play"));
  // Play does nothing without a clip, so this also proves that the reference set through the
  // registry reached the source.
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(TypeRegistry::Call(s, "Pause"));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(TypeRegistry::Call(s, "UnPause"));
  EXPECT_TRUE(TypeRegistry::Call(s, "Stop"));
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioRegistry, ClonesCopyAuthoredFieldsAndPlayOnEnable) {
  World world;
  auto clip = MakeTone(440, 0.5);
  auto* original = world.CreateObject("Horn");
  // Inactive, so the original stays silent; the copy plays on activation because its clip came
  // across and playOnEnable is on.
  original->SetActive(false);
  auto* s = original->AddComponent<AudioSource>();
  s->clip = clip.get();
  s->volume = 0.25f;
  s->loop = true;
  GameObject* copy = world.Instantiate(*original);
  copy->SetActive(true);
  auto* c = copy->GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->volume, 0.25f);
  EXPECT_TRUE(c->loop);
  EXPECT_TRUE(c->isPlaying());
}
