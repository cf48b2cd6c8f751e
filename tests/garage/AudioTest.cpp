// The audio settings: handlers that tag and register their sources, the manager that applies the
// saved volumes when the settings record reports a change, music paused and resumed rather than
// restarted, an effect source enabled while effects are off, and the lower subsystems' way in.
#include <gtest/gtest.h>

#include "GarageTestSupport.h"
#include "garage/AudioHandler.h"
#include "garage/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "shared/ClassWideState.h"

namespace garage_test {
namespace {

// Checks how the volumes in the settings record reach audio sources through their handlers and the
// manager. An object is built with its sources and a handler; enabling the handler applies the
// saved volume and registers the sources with a manager, made on demand. Later changes arrive
// through the record's listener, which is in place only after a step, or through the shared slot,
// which works before one. The class-wide state is reset on both sides of each test because it
// outlives the world.
class AudioTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    shared::ResetClassWideState();
    // 8000 samples a second for 20 seconds, in one channel. The longest test plays only a few
    // seconds, so the loop never wraps and play times can be compared directly.
    clip = std::make_unique<tw::AudioClip>("tune", 8000, 1, std::vector<int16_t>(8000 * 20, 1000));
  }
  void TearDown() override {
    GarageTest::TearDown();
    shared::ResetClassWideState();
  }
  // An object with `sources` looping sources (playing once enabled) and then a handler.
  tw::GameObject* Sounding(const std::string& name, AudioTypes type, int sources = 1,
                           bool active = true) {
    tw::GameObject* o = world.CreateObject(name);
    // The object stays inactive while it is put together, so the handler first comes on with its
    // sources present and its type set. Built active, it could be enabled before AudioType was
    // assigned.
    o->SetActive(false);
    for (int i = 0; i < sources; ++i) {
      auto* s = o->AddComponent<tw::AudioSource>();
      s->clip = clip.get();
      s->loop = true;
    }
    o->AddComponent<AudioHandler>()->AudioType = type;
    o->SetActive(active);
    return o;
  }
  static tw::AudioSource* Source(tw::GameObject* o, int i = 0) {
    return o->GetComponents<tw::AudioSource>()[static_cast<size_t>(i)];
  }
  // Looked up anew on each call, since tests destroy the manager; null when there is none.
  AudioManager* Manager() const { return world.FindObjectOfType<AudioManager>(); }

  std::unique_ptr<tw::AudioClip> clip;
};

TEST_F(AudioTest, HandlersGiveTheSavedVolumeAndRegisterWithTheManagerTheyMake) {
  // Effects and music get opposite values, so a handler that read the wrong one would show.
  settings.SfxVolume = 1;
  settings.MusicVolume = 0;
  EXPECT_EQ(Manager(), nullptr);
  tw::GameObject* fx = Sounding("Effects", AudioTypes::Sfx, 2);
  tw::GameObject* music = Sounding("Music", AudioTypes::Music, 2);
  AudioManager* m = Manager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "AudioManager");
  ASSERT_EQ(m->GameSfx.size(), 2u);
  EXPECT_EQ(m->GameSfx[0].get(), Source(fx, 0));
  EXPECT_EQ(m->GameSfx[1].get(), Source(fx, 1));
  for (int i : {0, 1}) {
    EXPECT_TRUE(Source(fx, i)->enabled());
    EXPECT_TRUE(Source(fx, i)->isPlaying());
    EXPECT_EQ(Source(fx, i)->volume, 1.0f);
    // Both music sources get the volume and the switch; the first is the manager's music.
    EXPECT_FALSE(Source(music, i)->enabled());
    EXPECT_EQ(Source(music, i)->volume, 0.0f);
  }
  EXPECT_EQ(m->GameMusic.get(), Source(music, 0));
  EXPECT_EQ(fx->GetComponent<AudioHandler>()->audioSources.size(), 2u);

  // Hidden handlers take their sources out again.
  fx->SetActive(false);
  // Leaving the list on disable matters because the manager would otherwise keep applying volumes
  // to hidden sources.
  EXPECT_TRUE(m->GameSfx.empty());
  music->SetActive(false);
  EXPECT_EQ(m->GameMusic.get(), nullptr);
}

TEST_F(AudioTest, TheManagerListensToTheSettingsRecordFromItsStart) {
  tw::GameObject* fx = Sounding("Effects", AudioTypes::Sfx);
  tw::GameObject* music = Sounding("Music", AudioTypes::Music);
  EXPECT_FALSE(settings.DelSfxSettings.HasListener()) << "not before its start";
  Step();
  ASSERT_TRUE(settings.DelSfxSettings.HasListener());
  // One change makes the manager apply both volumes, which is why the music is checked as well.
  settings.UiChangeSfxSettings(0);
  EXPECT_EQ(Source(fx)->volume, 0.0f);
  EXPECT_TRUE(Source(fx)->enabled()) << "volumes change; switches do not";
  EXPECT_EQ(Source(music)->volume, 1.0f) << "the music gets its own volume again";
  EXPECT_TRUE(Source(music)->isPlaying());
  settings.UiChangeSfxSettings(1);
  EXPECT_EQ(Source(fx)->volume, 1.0f);
}

TEST_F(AudioTest, MusicSwitchedOffThenOnContinuesInsteadOfRestarting) {
  tw::GameObject* music = Sounding("Music", AudioTypes::Music);
  // 60 steps of 0.02 s are 1.2 s of play, far enough from the start to tell a resume from a
  // restart.
  Step(60);
  const float before = Source(music)->time();
  ASSERT_GT(before, 1.0f);
  settings.UiChangeMusicSettings(0);
  EXPECT_FALSE(Source(music)->isPlaying());
  EXPECT_TRUE(Source(music)->isPaused());
  Step(100);
  EXPECT_NEAR(Source(music)->time(), before, 0.03f) << "paused where it was";
  settings.UiChangeMusicSettings(1);
  EXPECT_TRUE(Source(music)->isPlaying());
  // 10 steps add about 0.2 s, so the time must lie just above the paused one; a restarted tune
  // would be near 0.2 s.
  Step(10);
  EXPECT_GT(Source(music)->time(), before) << "resumed from there, not from the start";
  EXPECT_LT(Source(music)->time(), before + 0.5f);
  EXPECT_EQ(Source(music)->volume, 1.0f);
}

TEST_F(AudioTest, MusicThatWasOffWhenItsHandlerCameOnIsHeardOnceSwitchedOn) {
  settings.MusicVolume = 0;
  tw::GameObject* music = Sounding("Music", AudioTypes::Music);
  Step();
  ASSERT_FALSE(Source(music)->enabled());
  // Unlike effects, music is enabled by the manager itself, so no handler has to be switched off
  // and on again.
  settings.UiChangeMusicSettings(1);
  EXPECT_TRUE(Source(music)->enabled());
  EXPECT_TRUE(Source(music)->isPlaying());
}

TEST_F(AudioTest, AnEffectEnabledWhileEffectsAreOffStaysSilentUntilItIsEnabledAgain) {
  settings.SfxVolume = 0;
  tw::GameObject* fx = Sounding("Horn", AudioTypes::Sfx);
  Step();
  EXPECT_FALSE(Source(fx)->enabled());
  EXPECT_FALSE(Source(fx)->isPlaying());
  settings.UiChangeSfxSettings(1);
  EXPECT_EQ(Source(fx)->volume, 1.0f);
  EXPECT_FALSE(Source(fx)->enabled()) << "switched on only by its handler";
  Source(fx)->PlayOneShot(clip.get());
  Step();
  EXPECT_FALSE(Source(fx)->isPlaying()) << "a disabled source plays nothing";
  // Switching the object off and on runs the handler's enabling again, which now reads the volume
  // 1 and enables the source.
  fx->SetActive(false);
  fx->SetActive(true);
  EXPECT_TRUE(Source(fx)->enabled());
  EXPECT_TRUE(Source(fx)->isPlaying());
}

TEST_F(AudioTest, DestroyedSourcesAreSkippedAndStayListed) {
  tw::GameObject* a = Sounding("A", AudioTypes::Sfx);
  tw::GameObject* b = Sounding("B", AudioTypes::Sfx);
  Step();
  // The destroyed source's reference reads as null but keeps its slot, so the list still has two
  // entries and the loop over it must skip the first to reach B.
  world.DestroyImmediate(Source(a));
  ASSERT_EQ(Manager()->GameSfx.size(), 2u);
  settings.UiChangeSfxSettings(0);
  EXPECT_EQ(Manager()->GameSfx.size(), 2u);
  EXPECT_EQ(Manager()->GameSfx[0].get(), nullptr);
  EXPECT_EQ(Source(b)->volume, 0.0f);
}

TEST_F(AudioTest, DisablingAHandlerWithoutAManagerMakesNone) {
  tw::GameObject* fx = Sounding("Effects", AudioTypes::Sfx);
  // Disabling looks for a manager to unregister from; if it used the path that makes one on
  // demand, hiding an object would leave a new manager behind.
  world.DestroyImmediate(Manager()->gameObject());
  fx->SetActive(false);
  EXPECT_EQ(Manager(), nullptr);
  EXPECT_EQ(world.Find("AudioManager"), nullptr);
}

TEST_F(AudioTest, TheLowerSubsystemsReachTheLatestManagerThroughTheSharedSlot) {
  shared::CheckAudioSettings();  // no manager yet: nothing happens
  tw::GameObject* fx = Sounding("Effects", AudioTypes::Sfx);
  // A direct write to the field notifies no listener, so the source keeps volume 1 until the
  // shared call is made. No step has run, so the slot must be filled before the manager's start.
  settings.SfxVolume = 0;  // changed behind the record's back
  EXPECT_EQ(Source(fx)->volume, 1.0f);
  shared::CheckAudioSettings();
  EXPECT_EQ(Source(fx)->volume, 0.0f);
  world.DestroyImmediate(Manager()->gameObject());
  settings.SfxVolume = 1;
  shared::CheckAudioSettings();  // the manager is gone: not called
  // The record says 1 by now; a volume still at 0 proves that the call did not reach the source.
  EXPECT_EQ(Source(fx)->volume, 0.0f);
}

}  // namespace
}  // namespace garage_test
