// The scene's sound player on the null audio output: engine profiles (pitch and volume by
// revolutions), the effects-volume switch, menu-only clicks, every one-shot's clip, source and
// volume scale, the woosh, the skid loop and the alternating sources.
#include <memory>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "platform/core/TypeRegistry.h"
#include "shared/AudioManagerState.h"

using controls_test::ControlsTest;

namespace {

// Sees every one-shot the sound player plays (and plays it on the real source as well).
class RecordingSoundController : public SoundController {
 public:
  // The pointers are not owned; they serve to compare identities with the fixture's sources and
  // clips.
  struct Shot {
    tw::AudioSource* source;
    const tw::AudioClip* clip;
    float volumeScale;
  };
  std::vector<Shot> shots;

 protected:
  // Records before passing the call on, so an entry means the player got as far as this hook. A
  // missing clip or source must be caught earlier, which the last test checks by expecting no
  // shots.
  void PlayOneShotOn(tw::AudioSource* source, const tw::Ref<tw::AudioClip>& clip,
                     float volumeScale) override {
    shots.push_back({source, clip.get(), volumeScale});
    SoundController::PlayOneShotOn(source, clip, volumeScale);
  }
};

// Builds a clip of constant samples; at the default length that is 0.5 * 8000 = 4000 of them. The
// length matters where a test waits for a source to become free again.
std::unique_ptr<tw::AudioClip> Clip(const std::string& name, double seconds = 0.5) {
  const int rate = 8000;
  return std::make_unique<tw::AudioClip>(
      name, rate, 1, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 1000));
}

}  // namespace

namespace fake {

// Stands in for the garage's audio manager, which the sound player reaches through the slot it
// fills in the class-wide state: it sets the effects volume on the sound player's sources, as
// the real one does for every registered effect source. (The garage library is not linked into
// this program.)
class AudioManager : public tw::Component {
 public:
  // Static, so it outlives the component and the test; the fixture's SetUp sets it back to 0.
  static inline int checks = 0;
  void OnCreated() override {
    shared::AudioManager.DelCheckAudioSettings.Set([this] { FncCheckAudioSettings(); }, this);
  }
  void FncCheckAudioSettings() {
    ++checks;
    // Reaches each source in the world, the engine's included, so a sound player's start can be
    // checked by reading a source's volume.
    for (tw::AudioSource* s : world().FindObjectsOfType<tw::AudioSource>())
      s->volume = SO_MainManager::Instance()->SfxVolume;
  }
};

TW_LOCAL_COMPONENT(AudioManager) {
  t.Method("FncCheckAudioSettings", &AudioManager::FncCheckAudioSettings);
}

}  // namespace fake

class SoundControllerTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Cleared here because the count is shared by all tests in the program.
    fake::AudioManager::checks = 0;
    // The position in this list is the build index the tests pass to MakeSounds: 0 and 1 behave as
    // menus, 2 and 3 as levels.
    world.SetBuildScenes({"S0_Splash", "S1_MainMenu", "S2_Highway", "S2_City"});
    // Reports success without building anything, so a scene loads empty and the tests add their
    // own objects.
    world.SetSceneBuilder([](tw::World&, const std::string&) { return true; });
    for (const char* n : {"Slider", "buttonsClick", "paintWheelsClick", "CarCrash", "SkidMark",
                          "OvertakeWoosh", "Police", "IceCreamTruck", "TrafficCarBump",
                          "RoadSideBump", "Horn1", "Horn2", "checkpoint", "coinHit", "coinHit2",
                          "shiftGear", "sedanEngine", "muscleEngine", "sportEngine"})
      clips.push_back(Clip(n));
  }
  void TearDown() override {
    // The world goes first because its sources and sound player refer to the clips, which are
    // freed afterwards.
    ControlsTest::TearDown();
    clips.clear();
  }
  // Finds a clip by name, and gives null for a name that SetUp did not list.
  const tw::AudioClip* C(const std::string& name) const {
    for (auto& c : clips)
      if (c->name() == name) return c.get();
    return nullptr;
  }
  tw::AudioSource* Source(tw::GameObject* parent, const std::string& name, bool loop = false) {
    auto* s = world.CreateObject(name, &parent->transform())->AddComponent<tw::AudioSource>();
    s->loop = loop;
    return s;
  }

  // Loads the scene of that build index, then builds the sound player as content would and runs
  // its start.
  RecordingSoundController* MakeSounds(int sceneIndex) {
    // The scene has to be current before the sound player starts, because its start chooses
    // between menu and level behaviour.
    EXPECT_TRUE(world.LoadSceneNow(world.buildScenes()[static_cast<size_t>(sceneIndex)]));
    // Created before the player so that the slot for the audio settings check is already filled
    // when the player's start calls it.
    world.CreateObject("AudioManager")->AddComponent<fake::AudioManager>();
    // Kept inactive until all clips and sources are assigned; the enabling hooks would otherwise
    // run on a half-filled player.
    tw::GameObject* o = Authoring("SoundController");
    auto* sc = o->AddComponent<RecordingSoundController>();
    auto clip = [this](const char* n) {
      return tw::Ref<tw::AudioClip>(const_cast<tw::AudioClip*>(C(n)));
    };
    sc->Slider = clip("Slider");
    sc->buttonsClickSound = clip("buttonsClick");
    sc->paintWheelsClickSound = clip("paintWheelsClick");
    sc->CarCrashSound = clip("CarCrash");
    sc->SkidMarkSound = clip("SkidMark");
    sc->OvertakeWooshSound = clip("OvertakeWoosh");
    sc->PoliceSound = clip("Police");
    sc->IceCreamTruckSound = clip("IceCreamTruck");
    sc->TrafficCarBump = clip("TrafficCarBump");
    sc->RoadSideBump = clip("RoadSideBump");
    sc->AccidentCarHornSound = clip("Horn1");
    sc->AccidentCarHornSound2 = clip("Horn2");
    sc->checkpointSound = clip("checkpoint");
    sc->coinHitSound = clip("coinHit");
    sc->coinHitSound2 = clip("coinHit2");
    sc->shiftGearSound = clip("shiftGear");
    sc->sedanEngineSound = clip("sedanEngine");
    sc->muscleEngineSound = clip("muscleEngine");
    sc->sportEngineSound = clip("sportEngine");
    sc->boostAudioControl = Source(o, "Engine", true);
    sc->brakesAudioControl = Source(o, "Skid", true);
    sc->brakesAudioControl->clip = sc->SkidMarkSound;
    sc->brakesAudioControl->mute = true;
    sc->brakesAudioControl->playOnEnable = true;  // the loop runs muted, as the levels author it
    sc->overtakesWooshAudioControl = Source(o, "Woosh");
    sc->genericAudioSource = Source(o, "Generic");
    sc->audioSources = {Source(o, "A"), Source(o, "B")};
    sc->BgSoundsObj = world.CreateObject("BgSounds");
    // Activating runs the created and enabled hooks and starts the muted skid loop. The Step after
    // it runs the player's start, so callers get a player that is ready to use.
    o->SetActive(true);
    Step();
    sounds = sc;
    return sc;
  }
  // Usable after MakeSounds has set sounds, and null once a test clears boostAudioControl.
  tw::AudioSource* Engine() const { return sounds->boostAudioControl.get(); }

  std::vector<std::unique_ptr<tw::AudioClip>> clips;
  RecordingSoundController* sounds = nullptr;
};

TEST_F(SoundControllerTest, StartInALevelPicksTheEngineAndAppliesTheAudioSettings) {
  // Set before MakeSounds, since the volume reaches the sources through the check made during the
  // player's start.
  settings.SfxVolume = 0.5f;
  MakeSounds(2);
  EXPECT_EQ(SoundController::Static, sounds);
  EXPECT_EQ(Engine()->clip.get(), C("sedanEngine"));  // no car chosen in the legacy garage
  EXPECT_EQ(sounds->rpmPitchDivisionFactor, 6000);
  EXPECT_TRUE(sounds->BgSoundsObj->activeSelf());
  EXPECT_EQ(fake::AudioManager::checks, 1);
  EXPECT_EQ(sounds->genericAudioSource->volume, 0.5f);

  world.DestroyImmediate(sounds->gameObject());
  EXPECT_EQ(SoundController::Static, nullptr);
}

TEST_F(SoundControllerTest, StartInTheMenuSilencesTheEngineAndTheAmbience) {
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    MakeSounds(index);
    EXPECT_EQ(Engine()->volume, 0);
    EXPECT_EQ(Engine()->clip.get(), nullptr);  // no engine profile in the menus
    EXPECT_FALSE(sounds->BgSoundsObj->activeSelf());
  }
}

TEST_F(SoundControllerTest, EngineProfilesSetPitchAndVolumeFromTheRevolutions) {
  struct Case {
    const char* car;
    const char* clip;
    float rpm;
    float volume;  // the source's volume as set (the mixer clamps it to 1)
    float pitch;   // clamped to [0.4, 2.5]
  };
  // Each result is revolutions / divisor + base. The sedan has pitch rpm / 6000 + 0.1 and volume
  // rpm / 10000 + 0.3, so 3000 gives 0.6 for both. The sport engine uses 4800 and 0.1 for pitch,
  // 20000 and 0.2 for volume; the muscle engine 4000 and 0.45, 18000 and 0.3. Zero or negative
  // revolutions bypass the formula: the muscle engine gives volume 0 and pitch 0.4, not its bases
  // 0.3 and 0.45.
  const Case cases[] = {
      {"", "sedanEngine", 3000, 0.6f, 0.6f},
      {"", "sedanEngine", 7000, 1.0f, 1.2666667f},
      {"Classic", "sedanEngine", 1000, 0.4f, 0.4f},  // pitch 0.267 clamped
      {"BMW", "sedanEngine", 4500, 0.75f, 0.85f},
      {"Mitsu", "sedanEngine", 20000, 2.3f, 2.5f},  // pitch 3.43 clamped
      {"Lambo", "sportEngine", 4800, 0.44f, 1.1f},
      {"Lambo", "sportEngine", 9600, 0.68f, 2.1f},
      {"Mustang", "muscleEngine", 2000, 0.41111112f, 0.95f},
      {"Truck", "muscleEngine", 6000, 0.6333333f, 1.95f},
      {"Truck", "muscleEngine", 0, 0, 0.4f},  // no revolutions: silent at the lowest pitch
      {"", "sedanEngine", -50, 0, 0.4f},
      // The shipped cars, as the classic garage names them.
      {"Pebble", "sedanEngine", 3000, 0.6f, 0.6f},
      {"Meridian", "sedanEngine", 3000, 0.6f, 0.6f},
      {"Kestrel", "sedanEngine", 3000, 0.6f, 0.6f},
      {"Vortex", "sportEngine", 4800, 0.44f, 1.1f},
      {"Brawler", "muscleEngine", 2000, 0.41111112f, 0.95f},
      {"Boulder", "muscleEngine", 6000, 0.6333333f, 1.95f},
  };
  MakeSounds(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.car << "' at " << c.rpm);
    sounds->ChooseEngineProfile(c.car);
    CarController::RPM = c.rpm;
    // Choosing a profile sets the clip and factors; pitch and volume follow when a frame reads the
    // static RPM.
    Step();
    EXPECT_EQ(Engine()->clip.get(), C(c.clip));
    EXPECT_NEAR(Engine()->volume, c.volume, 1e-5f);
    EXPECT_NEAR(Engine()->pitch, c.pitch, 1e-5f);
    EXPECT_EQ(sounds->RPM, c.rpm);
  }
}

TEST_F(SoundControllerTest, AnUnknownCarGetsTheSedanEngineAndOneReport) {
  // Opened before the player exists so that it also catches lines written during its start.
  controls_test::ErrorLog log;
  MakeSounds(2);
  sounds->ChooseEngineProfile("Zonda");
  EXPECT_EQ(log.Count("no engine sound profile for car 'Zonda'"), 1u);
  CarController::RPM = 3000;
  Step();
  EXPECT_EQ(Engine()->clip.get(), C("sedanEngine"));
  EXPECT_NEAR(Engine()->pitch, 0.6f, 1e-5f);
}

// Dividing 3000 by a float zero gives infinity. Clamping that would end at the top pitch of 2.5,
// so expecting 0.4 and silence shows the result is handled like no revolutions at all. The zero
// bases leave the division as the sole contribution.
TEST_F(SoundControllerTest, ZeroProfileFactorsNeverGiveAnInfiniteSound) {
  MakeSounds(2);
  sounds->rpmPitchDivisionFactor = 0;
  sounds->rpmVolumeDivisionFactor = 0;
  sounds->basePitch = 0;
  sounds->baseVolume = 0;
  CarController::RPM = 3000;
  Step();
  EXPECT_EQ(Engine()->volume, 0);
  EXPECT_EQ(Engine()->pitch, 0.4f);
}

TEST_F(SoundControllerTest, WithEffectsOffTheEngineKeepsItsLastSound) {
  MakeSounds(2);
  CarController::RPM = 3000;
  Step();
  // With the effects volume at 0 the engine update is skipped as a whole: the pitch, the volume
  // and the player's own RPM copy stay at the values for 3000. Once it is back at 1, the next
  // frame catches up with 7000 / 6000 + 0.1 = 1.2667.
  settings.SfxVolume = 0;
  CarController::RPM = 7000;
  Step(3);
  EXPECT_NEAR(Engine()->volume, 0.6f, 1e-5f);
  EXPECT_NEAR(Engine()->pitch, 0.6f, 1e-5f);
  EXPECT_EQ(sounds->RPM, 3000);
  settings.SfxVolume = 1;
  Step();
  EXPECT_NEAR(Engine()->pitch, 1.2666667f, 1e-5f);
}

TEST_F(SoundControllerTest, PauseSilenceLastsUntilTheNextStep) {
  MakeSounds(2);
  CarController::RPM = 3000;
  Step();
  Engine()->volume = 0;  // the pause button
  world.time().timeScale = 0;
  // Frames still pass at time scale 0, but the engine update must not run in them, or it would
  // write 0.6 over the silence straight away.
  Step(5);
  EXPECT_EQ(Engine()->volume, 0);
  world.time().timeScale = 1;
  Step();
  EXPECT_NEAR(Engine()->volume, 0.6f, 1e-5f);
}

TEST_F(SoundControllerTest, OneShotsPlayTheirClipOnTheGenericSourceAtTheirScale) {
  struct Case {
    const char* op;
    const char* clip;
    float scale;
  };
  // The scale is the factor handed to the one-shot, separate from the source's volume. The names
  // are looked up as registered methods, so renaming one breaks its row at run time, not at
  // compile time.
  const Case cases[] = {
      {"PlayCheckpointSound", "checkpoint", 2},
      {"PlayCarCrashSound", "CarCrash", 1.5f},
      {"PlayTrafficCarBump", "TrafficCarBump", 1.5f},
      {"PlayRoadSideBump", "RoadSideBump", 1},
      {"playCoinHit", "coinHit", 3},
      {"playCoinHit2", "coinHit2", 1},
      {"playPoliceSound", "Police", 1},
      {"playIceCreamTruckSound", "IceCreamTruck", 3},
      {"PlaySlider", "Slider", 1},
      {"PlayShiftGearSound", "shiftGear", 2},
  };
  // A quarter keeps the largest product, 0.25 * 3 = 0.75, below 1, and makes a volume applied
  // twice or not at all visible.
  settings.SfxVolume = 0.25f;
  MakeSounds(2);
  tw::AudioSource* generic = sounds->genericAudioSource.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Shots pile up over the player's lifetime, so they are emptied before each operation to leave
    // one entry to check.
    sounds->shots.clear();
    const int before = generic->oneShotCount();
    // By name, through the sound player's registered methods.
    const tw::MethodInfo* method = tw::TypeRegistry::Of<SoundController>()->FindMethod(c.op);
    ASSERT_NE(method, nullptr);
    method->call(static_cast<tw::Component*>(sounds), {});
    ASSERT_EQ(sounds->shots.size(), 1u);
    EXPECT_EQ(sounds->shots[0].source, generic);
    EXPECT_EQ(sounds->shots[0].clip, C(c.clip));
    EXPECT_EQ(sounds->shots[0].volumeScale, c.scale);
    // Shows that the real source played too, not just that the hook was reached.
    EXPECT_EQ(generic->oneShotCount(), before + 1);
    // What is heard: the effects volume on the source times the scale.
    EXPECT_FLOAT_EQ(generic->effectiveVolume() * sounds->shots[0].volumeScale, 0.25f * c.scale);
  }
}

TEST_F(SoundControllerTest, ClicksSoundOnlyInTheMenuScenes) {
  for (int index : {0, 1, 2, 3}) {
    SCOPED_TRACE(index);
    // Each pass builds a fresh player with an empty shot list, so the sizes below count this
    // scene's clicks alone.
    MakeSounds(index);
    sounds->PlayButtonClickSound();
    sounds->PlayPaintWheelClickSound();
    if (index <= 1) {
      ASSERT_EQ(sounds->shots.size(), 2u);
      EXPECT_EQ(sounds->shots[0].clip, C("buttonsClick"));
      EXPECT_EQ(sounds->shots[1].clip, C("paintWheelsClick"));
      EXPECT_EQ(sounds->shots[0].volumeScale, 1);
    } else {
      EXPECT_TRUE(sounds->shots.empty());
    }
  }
}

TEST_F(SoundControllerTest, TheHornIsEitherOneAtEqualChance) {
  MakeSounds(2);
  int first = 0, second = 0;
  // With equal chances 400 draws average 200 per horn with a standard deviation of 10, so the
  // lower bound of 150 lies five deviations away and a chance failure is very unlikely. The sum of
  // 400 rules out any other clip.
  for (int i = 0; i < 400; ++i) sounds->PlayAccidentCarHornSound();
  for (const auto& s : sounds->shots) {
    EXPECT_EQ(s.volumeScale, 1);
    first += s.clip == C("Horn1");
    second += s.clip == C("Horn2");
  }
  EXPECT_EQ(first + second, 400);
  EXPECT_GT(first, 150);
  EXPECT_GT(second, 150);
}

TEST_F(SoundControllerTest, WooshPlaysAtARandomPitchOnItsOwnSource) {
  MakeSounds(2);
  tw::AudioSource* woosh = sounds->overtakesWooshAudioControl.get();
  // The starting values lie outside the range on the wrong sides, so the first woosh replaces
  // both.
  float lo = 10, hi = 0;
  for (int i = 0; i < 200; ++i) {
    sounds->PlayOvertakeWooshSound(4);
    lo = std::min(lo, woosh->pitch);
    hi = std::max(hi, woosh->pitch);
  }
  EXPECT_GE(lo, 0.8f);
  EXPECT_LE(hi, 1.6f);
  EXPECT_GT(hi - lo, 0.5f);  // spread over the range
  ASSERT_FALSE(sounds->shots.empty());
  EXPECT_EQ(sounds->shots[0].source, woosh);
  EXPECT_EQ(sounds->shots[0].clip, C("OvertakeWoosh"));
  // The argument was 4 but the recorded scale is 2.5, so the argument is not passed through as
  // given.
  EXPECT_EQ(sounds->shots[0].volumeScale, 2.5f);

  sounds->StopOvertakeWooshSound();
  EXPECT_TRUE(woosh->mute);
  // Stopping mutes the source, so the next woosh has to lift the mute or it would stay inaudible.
  sounds->PlayOvertakeWooshSound(4);
  EXPECT_FALSE(woosh->mute);
}

TEST_F(SoundControllerTest, SkidLoopIsUnmutedAtItsVolumeAndMutedWhenIdle) {
  MakeSounds(2);
  tw::AudioSource* skid = sounds->brakesAudioControl.get();
  ASSERT_TRUE(skid->isPlaying());  // the loop runs all the time, muted
  EXPECT_TRUE(skid->mute);
  struct Case {
    float volume, heard;
  };
  // The requested volume is stored unchanged and limited to 1 in what is heard: 2.5 stays 2.5 on
  // the source but sounds at 1. Stopping mutes the loop without halting it, so the next skid can
  // sound by unmuting alone.
  for (Case c : {Case{2.5f, 1}, Case{1, 1}, Case{0.4f, 0.4f}}) {
    SCOPED_TRACE(c.volume);
    sounds->PlaySkidMarkSound(c.volume);
    EXPECT_FALSE(skid->mute);
    EXPECT_EQ(skid->volume, c.volume);
    EXPECT_FLOAT_EQ(skid->effectiveVolume(), c.heard);
    sounds->StopSkidMarkSound();
    EXPECT_TRUE(skid->mute);
    EXPECT_TRUE(skid->isPlaying());
  }
}

TEST_F(SoundControllerTest, SwitchedSourcesAlternateWhileTheFirstIsBusy) {
  MakeSounds(2);
  const tw::Ref<tw::AudioClip> clip(const_cast<tw::AudioClip*>(C("coinHit")));
  // Both calls fall in the same frame, so the first source is still busy at the second call and
  // the clip goes to the other one.
  sounds->swithAudioSources(clip);
  sounds->swithAudioSources(clip);
  ASSERT_EQ(sounds->shots.size(), 2u);
  EXPECT_EQ(sounds->shots[0].source, sounds->audioSources[0].get());
  EXPECT_EQ(sounds->shots[1].source, sounds->audioSources[1].get());
  Step(40);  // 0.8 s: the half-second clips are over
  sounds->swithAudioSources(clip);
  EXPECT_EQ(sounds->shots[2].source, sounds->audioSources[0].get());
}

TEST_F(SoundControllerTest, MissingClipsAndSourcesAreReportedOnce) {
  controls_test::ErrorLog log;
  MakeSounds(2);
  // Takes away the clip while the source is still set; the source is removed later, so each report
  // has a single cause.
  sounds->CarCrashSound = nullptr;
  sounds->PlayCarCrashSound();
  sounds->PlayCarCrashSound();
  EXPECT_EQ(log.Count("SoundController.CarCrashSound is not set"), 1u);
  sounds->genericAudioSource = nullptr;
  sounds->PlayCheckpointSound();
  sounds->brakesAudioControl = nullptr;
  // Playing and stopping both meet the missing skid source, yet together they may log one line.
  sounds->PlaySkidMarkSound(1);
  sounds->StopSkidMarkSound();
  sounds->boostAudioControl = nullptr;
  CarController::RPM = 2000;
  // Runs the engine update without its source, which the player has to get through without a
  // crash.
  Step();
  EXPECT_EQ(log.Count("genericAudioSource is not set"), 1u);
  EXPECT_EQ(log.Count("brakesAudioControl is not set"), 1u);
  EXPECT_TRUE(sounds->shots.empty());
}
