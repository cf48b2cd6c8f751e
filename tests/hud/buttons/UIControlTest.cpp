// The in-world buttons hit by rays from the interface camera, the pedal keys with their edges, and
// the in-world HUD group hidden at the end of the run. Headless World with physics and input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hud/UIControl.h"
#include "hud/UiGamePlay.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "run/GamePlayController.h"
#include "shared/AccelerationIndicatorState.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"
#include "shared/carCameraState.h"
#include "state/SO_MainManager.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"
#include "vehicle/carCamera.h"

namespace {

// Drives UIControl in a headless World: injected pointer events become rays from a camera at the
// origin, and injected keys become pedal edges. An injection through Pointer or Key is followed by
// one frame, so a press and its release can be checked apart. The fixture sets the shared statics,
// the prefs and the settings instance to known values around each test, because they outlive a
// single world. Its scene builder only notes names, so a button that changes scene is recognised
// by what it leaves in built. PedalKeysTest adds renderers and button faces to the same level.
constexpr float kDt = 0.02f;
const tw::Vec2 kCentre{640, 360};  // the default 1280 x 720 screen's centre: the ray goes +z
const tw::Vec2 kCorner{10, 10};    // a ray that misses every button

// Counts the click one-shots the sound player would play.
class RecordingSoundController : public SoundController {
 public:
  int shots = 0;

 protected:
  // Counts before handing the call on, so the base class still does its usual work and the count
  // does not depend on whether anything can be heard.
  void PlayOneShotOn(tw::AudioSource* source, const tw::Ref<tw::AudioClip>& clip,
                     float volumeScale) override {
    ++shots;
    SoundController::PlayOneShotOn(source, clip, volumeScale);
  }
};

class UIControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::PrefStore::SetCurrent(&prefs);
    world.MakeCurrent();
    input = tw::InstallInput(world, {});
    tw::InstallPhysics(world);
    tw::InstallAudio(world, tw::AudioBackend::Null);
    SO_MainManager::SetInstance(&settings);
    world.SetBuildScenes({"S0_Splash", "S1_MainMenu", "S2_Highway"});
    // Builds nothing; returning true reports the load as done, so LoadSceneNow in BuildLevel
    // succeeds.
    world.SetSceneBuilder([this](tw::World&, const std::string& scene) {
      built.push_back(scene);
      return true;
    });
    ResetShared();
  }
  // The world is shut down while the settings and prefs are still in place, so components going
  // down with it can reach both. The shared statics come last, after anything a closing component
  // might write to them.
  void TearDown() override {
    world.Shutdown();
    SO_MainManager::ResetInstance();
    tw::PrefStore::SetCurrent(nullptr);
    ResetShared();
  }
  // Runs at both ends of a test. The values suit the checks: a speed of 2.5 lies above the brake
  // threshold, a factor of 1 makes the bleed easy to read, and camera mode 3 makes the next change
  // wrap to 1. Nulling the static instances keeps a test from seeing an object of an earlier
  // world.
  static void ResetShared() {
    shared::CarController.actualSpeed = 2.5f;
    shared::CarController.isDoubleSpeed = 1;
    shared::GamePlayController.isGameEnded = false;
    shared::AccelerationIndicator.isAccelerating = false;
    AccelerationIndicator::Static = nullptr;
    UIControl::isBrakesOn = false;
    shared::carCamera.cameraMode = 3;
    shared::carCamera.cameraChanged = false;
    SoundController::Static = nullptr;
  }

  // The level scene with the interface camera at the origin, the HUD group and the controller.
  void BuildLevel(const std::string& scene = "S2_Highway") {
    ASSERT_TRUE(world.LoadSceneNow(scene));
    // The load above has just put its own name in built; emptying it leaves only the loads a test
    // causes. When a loop calls BuildLevel again, the pointers in group belong to the previous
    // scene, so they go too.
    built.clear();
    group.clear();
    tw::GameObject* cam = world.CreateObject("UICamera");
    camera = cam->AddComponent<tw::Camera>();
    // This order gives the indices used below and the order of Group, so all three must change
    // together.
    for (const char* n : {"pauseMenu", "coin", "distance", "nitrousUi", "pauseButton"})
      group.push_back(world.CreateObject(n));
    group[0]->SetActive(false);  // the pause menu starts hidden
    ui = world.CreateObject("UIControl")->AddComponent<UIControl>();
    ui->UICamera = camera;
    ui->pauseMenu = group[0];
    ui->coinIngameCointainer = group[1];
    ui->distanceInGameContainer = group[2];
    ui->NitrousUiParent = group[3];
    ui->pauseButton = group[4];
  }
  // An in-world button: a solid box of that name straight ahead of the camera at distance z.
  tw::GameObject* InWorldButton(const std::string& name, float z = 10) {
    tw::GameObject* b = world.CreateObject(name);
    b->transform().SetPosition({0, 0, z});
    // The box is centred on z and 0.2 thick, so its front face is 0.1 nearer: with z = 10 the ray
    // meets it at 9.9.
    b->AddComponent<tw::BoxCollider>()->size = {4, 4, 0.2f};
    return b;
  }
  // The clip is a member of the fixture and stays valid until TearDown has shut the world down.
  // Tests that do not call this run without a sound controller.
  RecordingSoundController* Sounds() {
    tw::GameObject* o = world.CreateObject("SoundController");
    auto* s = o->AddComponent<RecordingSoundController>();
    s->buttonsClickSound = &click;
    s->genericAudioSource =
        world.CreateObject("Generic", &o->transform())->AddComponent<tw::AudioSource>();
    s->boostAudioControl =
        world.CreateObject("Engine", &o->transform())->AddComponent<tw::AudioSource>();
    return s;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.StepFrame();
  }
  // One event, one frame: two events injected without a step between them would fall into the same
  // frame.
  void Pointer(bool down, tw::Vec2 p) {
    input->Inject(tw::InputEvent::PointerButtonEvent(0, down, p));
    Step();
  }
  void Tap(tw::Vec2 p) {
    Pointer(true, p);
    Pointer(false, p);
  }
  void Key(tw::Key k, bool down) {
    input->Inject(tw::InputEvent::KeyEvent(k, down));
    Step();
  }
  std::vector<bool> GroupActive() const {
    std::vector<bool> out;
    for (auto* g : group) out.push_back(g->activeSelf());
    return out;
  }

  tw::PrefStore prefs;
  tw::World world;
  tw::Input* input = nullptr;
  SO_MainManager settings;
  tw::Camera* camera = nullptr;
  UIControl* ui = nullptr;
  std::vector<tw::GameObject*> group;  // pause menu, coin, distance, nitrous, pause button
  std::vector<std::string> built;
  tw::AudioClip click{"click", 8000, 1, std::vector<int16_t>(800, 1000)};
};

using Group = std::vector<bool>;  // pause menu, coin, distance, nitrous, pause button

TEST_F(UIControlTest, PauseStopsTimeMutesTheEngineAndSwapsTheHudGroup) {
  BuildLevel();
  RecordingSoundController* sounds = Sounds();
  InWorldButton("pauseIngame");
  // A frame with time running lets a physics step take in the new box; without it the ray would
  // find nothing.
  Step();
  sounds->boostAudioControl->volume = 0.8f;
  Tap(kCentre);
  EXPECT_EQ(world.time().timeScale, 0.0f);
  EXPECT_EQ(sounds->boostAudioControl->volume, 0.0f);
  EXPECT_EQ(GroupActive(), (Group{true, false, false, false, false}));
}

TEST_F(UIControlTest, ResumeRestoresTimeAndTheHudGroup) {
  BuildLevel();
  tw::GameObject* pause = InWorldButton("pauseIngame");
  Step();
  Tap(kCentre);
  ASSERT_EQ(world.time().timeScale, 0.0f);
  // The pause menu's resume button takes the place of the pause button.
  world.DestroyImmediate(pause);
  // It stands where the destroyed pause button stood, so the second tap only works if physics has
  // learned of the new box.
  InWorldButton("resume");
  // Boxes are seen where the last physics step left them; with time stopped, step the physics
  // directly so the new box is known.
  tw::FindPhysics(world)->Step(kDt);
  Tap(kCentre);
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_EQ(GroupActive(), (Group{false, true, true, true, true}));
}

TEST_F(UIControlTest, ThePauseMenusResumeButtonWorksWhilePaused) {
  // The resume button lives in the pause menu, hidden until the game is paused; with time
  // stopped no physics step runs, yet its box must be hit.
  BuildLevel();
  InWorldButton("pauseIngame", 10);
  // Nearer than the pause button at 10. While the menu is hidden the ray passes on to the pause
  // button; once it shows, the box at 5 is hit first. Otherwise the second tap would press pause
  // again and time would stay at 0.
  tw::GameObject* resume = InWorldButton("resume", 5);
  resume->transform().SetParent(&group[0]->transform());
  Step();
  Tap(kCentre);
  ASSERT_EQ(world.time().timeScale, 0.0f);
  ASSERT_TRUE(group[0]->activeInHierarchy());
  Tap(kCentre);
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_EQ(GroupActive(), (Group{false, true, true, true, true}));
}

// The press lands on nothing and the game still pauses, so the release has to cast its own ray and
// must not depend on where the press began.
TEST_F(UIControlTest, ReleaseAloneDecidesTheButton) {
  BuildLevel();
  InWorldButton("pauseIngame");
  Step();
  Pointer(true, kCorner);   // pressed over nothing
  Pointer(false, kCentre);  // released over the pause button
  EXPECT_EQ(world.time().timeScale, 0.0f);
}

TEST_F(UIControlTest, PressAloneDoesNothing) {
  BuildLevel();
  InWorldButton("pauseIngame");
  Step();
  Pointer(true, kCentre);
  Pointer(false, kCorner);  // released over nothing
  EXPECT_EQ(world.time().timeScale, 1.0f);
  EXPECT_EQ(GroupActive(), (Group{false, true, true, true, true}));
}

TEST_F(UIControlTest, PlayAgainReloadsTheActiveSceneAtFullSpeed) {
  BuildLevel();
  InWorldButton("PlayAgain");
  Step();
  shared::GamePlayController.isGameEnded = true;
  world.time().timeScale = 0.5f;
  Tap(kCentre);
  EXPECT_FALSE(shared::GamePlayController.isGameEnded);
  // BuildLevel emptied the list, so a single entry means one tap causes one load.
  EXPECT_EQ(built, (std::vector<std::string>{"S2_Highway"}));
  EXPECT_EQ(world.time().timeScale, 1.0f);  // offered while paused: the new run must not start frozen
}

TEST_F(UIControlTest, MainMenuLoadsTheMenuSceneAtFullSpeed) {
  BuildLevel();
  InWorldButton("mainmenu");
  Step();
  world.time().timeScale = 0;
  tw::FindPhysics(world)->Step(kDt);
  Tap(kCentre);
  EXPECT_EQ(built, (std::vector<std::string>{"S1_MainMenu"}));
  EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(UIControlTest, CameraButtonCyclesTheModes) {
  BuildLevel();
  InWorldButton("changeCameraIngame");
  Step();
  // The fixture starts in mode 3, so the first tap already wraps to 1, and the fourth wraps again
  // after a full round.
  const int expected[] = {1, 2, 3, 1};
  for (int mode : expected) {
    // Raised before each tap, so the false below shows that the button cleared it.
    shared::carCamera.cameraChanged = true;
    Tap(kCentre);
    EXPECT_EQ(shared::carCamera.cameraMode, mode);
    EXPECT_FALSE(shared::carCamera.cameraChanged);
  }
}

TEST_F(UIControlTest, OtherButtonsDoNothing) {
  for (const char* n : {"NitrousButton", "fShare", "Cube"}) {
    SCOPED_TRACE(n);
    BuildLevel();
    InWorldButton(n);
    Step();
    Tap(kCentre);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(shared::carCamera.cameraMode, 3);
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(GroupActive(), (Group{false, true, true, true, true}));
  }
}

TEST_F(UIControlTest, RayReachesFiveHundredUnitsAndNoFurther) {
  struct Case {
    float z;
    bool pauses;
  };
  // The front face counts: a box at 499 begins at 498.9, within 500, while one at 501 begins at
  // 500.9, out of reach.
  for (const Case c : {Case{499.0f, true}, Case{501.0f, false}}) {
    SCOPED_TRACE(c.z);
    BuildLevel();
    // The first case ends paused. Time has to run again, or the second case would read the old 0
    // as a pause of its own.
    world.time().timeScale = 1;
    InWorldButton("pauseIngame", c.z);
    Step();
    Tap(kCentre);
    EXPECT_EQ(world.time().timeScale == 0.0f, c.pauses);
    // The nearest hit is the one remembered.
    if (c.pauses) {
      EXPECT_EQ(ui->hit.gameObject->name(), "pauseIngame");
    }
  }
}

TEST_F(UIControlTest, NearestButtonWins) {
  BuildLevel();
  // The farther button is made first, so choosing by order of creation would pick it and move the
  // camera mode on from 3.
  InWorldButton("changeCameraIngame", 20);
  InWorldButton("pauseIngame", 10);
  Step();
  Tap(kCentre);
  EXPECT_EQ(world.time().timeScale, 0.0f);
  EXPECT_EQ(shared::carCamera.cameraMode, 3);
}

TEST_F(UIControlTest, PressOverAButtonAsksForTheClickOnceOrTwice) {
  struct Case {
    const char* name;
    int clicks;
  };
  // Menu scenes sound the clicks; the action buttons ask twice.
  for (const Case c : {Case{"pauseIngame", 2}, Case{"PlayAgain", 2}, Case{"mainmenu", 2},
                       Case{"resume", 2}, Case{"changeCameraIngame", 2}, Case{"fShare", 1}}) {
    SCOPED_TRACE(c.name);
    BuildLevel("S1_MainMenu");
    RecordingSoundController* sounds = Sounds();
    InWorldButton(c.name);
    Step();
    Pointer(true, kCentre);
    EXPECT_EQ(sounds->shots, c.clicks);
    // Released over nothing, so the button's own action does not run and no pause or scene load
    // disturbs the next case.
    Pointer(false, kCorner);
    Pointer(true, kCorner);  // no hit: no click
    EXPECT_EQ(sounds->shots, c.clicks);
    Pointer(false, kCorner);
  }
}

TEST_F(UIControlTest, WithoutACameraNothingHappensAndItSaysSoOnce) {
  std::vector<std::string> errors;
  // The sink refers to the local errors, so it is removed straight after the taps and before the
  // assertions: a failing ASSERT leaves the test at once, and the sink would outlive the vector.
  tw::Log::SetSink([&](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) errors.emplace_back(line);
  });
  BuildLevel();
  ui->UICamera = nullptr;
  InWorldButton("pauseIngame");
  Step();
  Tap(kCentre);
  Tap(kCentre);
  tw::Log::SetSink({});
  EXPECT_EQ(world.time().timeScale, 1.0f);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("UICamera"), std::string::npos);
}

TEST_F(UIControlTest, RunEndHidesTheHudGroupWhileEnabled) {
  BuildLevel();
  group[0]->SetActive(true);
  shared::CarController.gameEnded.Raise();
  EXPECT_EQ(GroupActive(), (Group{false, false, false, false, false}));

  for (auto* g : group) g->SetActive(true);
  // Disabling has to take the handler off the shared event, so the group keeps the true values set
  // just above. Enabling must put it back, which the third raise checks.
  ui->SetEnabled(false);
  shared::CarController.gameEnded.Raise();
  EXPECT_EQ(GroupActive(), (Group{true, true, true, true, true}));

  ui->SetEnabled(true);
  shared::CarController.gameEnded.Raise();
  EXPECT_EQ(GroupActive(), (Group{false, false, false, false, false}));
}

TEST_F(UIControlTest, RunEndAfterTheHudIsDestroyedIsHarmless) {
  BuildLevel();
  // gameEnded lives on after the component. A handler left on it would make the raise below call
  // into a destroyed object. The group's objects are separate and keep the values BuildLevel gave
  // them.
  world.DestroyImmediate(ui->gameObject());
  shared::CarController.gameEnded.Raise();
  EXPECT_EQ(GroupActive(), (Group{false, true, true, true, true}));
}

// ---- the pedal keys

class PedalKeysTest : public UIControlTest {
 protected:
  void SetUp() override {
    UIControlTest::SetUp();
    BuildLevel();
    ui->brakeButtonTex = {&brakeUp, &brakeDown};
    // The fields named after nitrous carry the accelerator's faces and renderer here; AccFace
    // reads them back.
    ui->nitrousButton = {&accUp, &accDown};
    ui->brakeRenderer = ButtonRenderer("BrakeButton");
    ui->nitrousButtonRenderer = ButtonRenderer("NitrousButton");
  }
  // Both buttons are given the same material, and a face is read through its own renderer's
  // material(0). No test here compares the two faces with each other.
  tw::MeshRenderer* ButtonRenderer(const std::string& name) {
    auto* r = world.CreateObject(name)->AddComponent<tw::MeshRenderer>();
    r->materials = {material.get()};
    return r;
  }
  const tw::Texture* AccFace() const {
    return ui->nitrousButtonRenderer->material(0)->mainTexture.get();
  }
  const tw::Texture* BrakeFace() const { return ui->brakeRenderer->material(0)->mainTexture.get(); }

  tw::Texture brakeUp, brakeDown, accUp, accDown;
  std::shared_ptr<tw::Material> material = std::make_shared<tw::Material>("Button");
};

TEST_F(PedalKeysTest, AcceleratorKeysPressAndReleaseTheIndicator) {
  for (tw::Key k : {tw::Key::Up, tw::Key::RightControl}) {
    SCOPED_TRACE(tw::KeyName(k));
    auto* indicator = world.CreateObject("Indicator")->AddComponent<AccelerationIndicator>();
    Key(k, true);
    EXPECT_TRUE(indicator->isAccelerationPressed);
    EXPECT_EQ(AccFace(), &accDown);
    Step(3);  // held: stays pressed
    EXPECT_TRUE(indicator->isAccelerationPressed);
    Key(k, false);
    EXPECT_FALSE(indicator->isAccelerationPressed);
    EXPECT_FALSE(shared::AccelerationIndicator.isAccelerating);
    EXPECT_EQ(AccFace(), &accUp);
    world.DestroyImmediate(indicator->gameObject());
  }
}

TEST_F(PedalKeysTest, ReleasingTheAcceleratorBleedsTheSpeedFactorOncePerRelease) {
  // No indicator in the scene, so nothing else touches the speed factor.
  Key(tw::Key::Up, true);
  EXPECT_FLOAT_EQ(shared::CarController.isDoubleSpeed, 1.0f);
  Key(tw::Key::Up, false);
  // Half a unit per second over one frame of 0.02 s: 1 - 0.01 = 0.99.
  EXPECT_FLOAT_EQ(shared::CarController.isDoubleSpeed, 1.0f - 0.5f * kDt);
  // Five idle frames leave 0.99 as it is, so the loss belongs to the release edge and not to the
  // key being up.
  Step(5);
  EXPECT_FLOAT_EQ(shared::CarController.isDoubleSpeed, 1.0f - 0.5f * kDt);
  // Both accelerator keys let go in the same frame still count once.
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::Up, true));
  // Injected directly because Key would step a frame between the two. The shared release brings
  // the factor to 0.98; counting each key would give 0.97.
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::RightControl, true));
  Step();
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::Up, false));
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::RightControl, false));
  Step();
  EXPECT_FLOAT_EQ(shared::CarController.isDoubleSpeed, 1.0f - 2 * 0.5f * kDt);
}

TEST_F(PedalKeysTest, BrakeKeysBrakeOnlyAboveTheThreshold) {
  struct Case {
    tw::Key key;
    float speed;
    bool brakes;
  };
  // The speeds 2.01 and 2.02 bracket the threshold: the lower does not brake, the higher does.
  for (const Case c : {Case{tw::Key::Down, 3.0f, true}, Case{tw::Key::Space, 3.0f, true},
                       Case{tw::Key::Down, 2.01f, false}, Case{tw::Key::Space, 2.02f, true},
                       Case{tw::Key::Down, 0.0f, false}}) {
    SCOPED_TRACE(std::string(tw::KeyName(c.key)) + " at " + std::to_string(c.speed));
    shared::CarController.actualSpeed = c.speed;
    Key(c.key, true);
    EXPECT_EQ(UIControl::isBrakesOn, c.brakes);
    EXPECT_EQ(UiGamePlay::IsBrakesOn, c.brakes);  // the brake the car reads
    // The face follows the key alone: at speed 0 it still shows pressed while the flag stays off.
    EXPECT_EQ(BrakeFace(), &brakeDown);
    // The flag is judged when the key goes down, not while it is held.
    shared::CarController.actualSpeed = c.brakes ? 0.0f : 10.0f;
    // The speed has just crossed to the other side of the threshold, for example from 3 to 0 or
    // from 2.01 to 10, so a check repeated while the key is held would flip the flag.
    Step(2);
    EXPECT_EQ(UIControl::isBrakesOn, c.brakes);
    Key(c.key, false);
    EXPECT_FALSE(UIControl::isBrakesOn);
    EXPECT_FALSE(UiGamePlay::IsBrakesOn);
    EXPECT_EQ(BrakeFace(), &brakeUp);
  }
}

TEST_F(PedalKeysTest, MissingFacesKeepTheLookAndAreReportedOnce) {
  std::vector<std::string> errors;
  tw::Log::SetSink([&](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) errors.emplace_back(line);
  });
  ui->brakeButtonTex = {&brakeUp};  // no pressed face
  shared::CarController.actualSpeed = 5;
  Key(tw::Key::Down, true);
  // The release puts brakeUp on the button. The second press finds no entry 1 in the list, leaves
  // that face there and adds no second report.
  Key(tw::Key::Down, false);
  Key(tw::Key::Down, true);
  tw::Log::SetSink({});
  EXPECT_TRUE(UIControl::isBrakesOn);  // the flag still works
  EXPECT_EQ(BrakeFace(), &brakeUp);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
