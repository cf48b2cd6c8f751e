// The run HUD: the tutorial count and the timer that starts the traffic (also across a pause),
// the buttons by name, the control schemes, the selection panel and the canvases.
#include <tuple>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "shared/AudioManagerState.h"
#include "shared/GamePlayControllerState.h"
#include "shared/carCameraState.h"
#include "vehicle/VehicleTestSupport.h"
#include "vehicle/carCamera.h"

// Counts the "OnGameStart" messages reaching "GameController".
class GameStartProbe : public tw::Component {
 public:
  // Counts from the creation of the component and is not reset, so each case needs a new probe.
  int starts = 0;
  void OnGameStart() { ++starts; }
};
// Binds the message name to the method, so a message sent by name can find it. The string has to
// match the name the HUD sends.
TW_LOCAL_COMPONENT(GameStartProbe) { t.Method("OnGameStart", &GameStartProbe::OnGameStart); }

namespace hud_test {
namespace {

using tw::Vec3;

// Each test assembles a HUD with FullHud, lets its start run on the first step, then presses
// buttons by handing FncBtnPress an object with the right name.
class HudTest : public vehicle_test::VehicleTest {
 protected:
  // The HUD with every panel, the scheme buttons and the selection toggle, switched off while
  // assembled as content is.
  UiGamePlay* FullHud() {
    tw::GameObject* o = world.CreateObject("UiManager");
    o->SetActive(false);
    auto* hud = o->AddComponent<UiGamePlay>();
    auto panel = [&](const char* name) { return world.CreateObject(name, &o->transform()); };
    ClsPanels& p = hud->Ui.Panels;
    p.GamePlay = panel("GamePlay");
    p.Tutorial = panel("Tutorial");
    p.ControlSelection = panel("ControlSelection");
    // Differs from TargetControlsPosition below only in y (20 against -300), so the panel's place
    // tells whether it is shown or away.
    p.ControlSelection->transform().SetLocalPosition(Vec3(10, 20, 0));
    p.ControlsAcclerometer = panel("ControlsAcclerometer");
    p.ControlsButtons = panel("ControlsButtons");
    p.ControlsSteering = panel("ControlsSteering");
    // The scheme buttons are held as canvas groups because the HUD marks the chosen one through
    // its alpha.
    hud->Ui.Buttons.Accelerometer = panel("Btn_Accelerometer")->AddComponent<tw::CanvasGroup>();
    hud->Ui.Buttons.Buttons = panel("Btn_Buttons")->AddComponent<tw::CanvasGroup>();
    hud->Ui.Buttons.SteeringWheel = panel("Btn_SteeringWheel")->AddComponent<tw::CanvasGroup>();
    hud->Ui.Images.ShowControlSelection = panel("ShowControlSelection");
    hud->Ui.Images.HideControlSelection = panel("HideControlSelection");
    hud->TargetControlsPosition = Vec3(10, -300, 0);
    // Activating does not yet run the HUD's start, which comes with the next step. Tests can
    // therefore still change settings or add listeners after this returns.
    o->SetActive(true);
    return hud;
  }
  GameStartProbe* Controller() {
    // The object's name matters: the start message is addressed to "GameController". Each call
    // makes another one, so call it once per loaded scene.
    return world.CreateObject("GameController")->AddComponent<GameStartProbe>();
  }
  // A bare object is enough, since a press is told apart by the object's name alone.
  tw::GameObject* Button(const char* name) { return world.CreateObject(name); }
};

TEST_F(HudTest, TutorialShowsOnTheFirstThreeRunsAndTrafficAlwaysStartsAfterThreeSeconds) {
  // A stored -1 stands for no key at all, which counts as zero runs. The count rises only when the
  // tutorial is shown: 2 becomes 3 and shows it for the last time, while 3 and 9 stay as they are.
  for (auto [stored, shown, after] :
       {std::tuple{-1, true, 1}, {0, true, 1}, {2, true, 3}, {3, false, 3}, {9, false, 9}}) {
    // Loading the scene again for each case removes the previous HUD and probe, so their timers
    // and counts cannot leak into this one.
    ASSERT_TRUE(world.LoadSceneNow("S2_Desert"));
    if (stored < 0)
      prefs.DeleteKey("TutorialShowTimes");
    else
      prefs.SetInt("TutorialShowTimes", stored);
    UiGamePlay* hud = FullHud();
    GameStartProbe* run = Controller();
    Step();
    EXPECT_EQ(hud->Ui.Panels.Tutorial->activeSelf(), shown) << stored;
    EXPECT_EQ(prefs.GetInt("TutorialShowTimes", -5), after) << stored;
    // 2.9 s and then 0.12 s more straddle the three-second mark. The traffic must start there
    // whether or not the tutorial was shown.
    Frames(2.9f);
    EXPECT_EQ(run->starts, 0);
    Frames(0.12f);
    EXPECT_EQ(run->starts, 1) << stored;
    EXPECT_FALSE(hud->Ui.Panels.Tutorial->activeSelf());
    // Longer than the three-second delay, so a timer that repeated would have fired again by now.
    Frames(4);
    EXPECT_EQ(run->starts, 1);  // once per run
  }
}

TEST_F(HudTest, StartAsksTheScenesAudioManagerToApplyTheVolumes) {
  ASSERT_TRUE(world.LoadSceneNow("S2_Desert"));
  // The garage's manager is above this program: a listener in its slot stands in for it.
  tw::GameObject* manager = world.CreateObject("AudioManager");
  int checks = 0;
  shared::AudioManager.DelCheckAudioSettings.Set([&checks] { ++checks; }, manager);
  FullHud();
  // Assembling and activating the HUD must not ask yet; the request belongs to its start, which
  // the next step runs.
  EXPECT_EQ(checks, 0);
  Step();
  EXPECT_EQ(checks, 1);
  Step(10);
  EXPECT_EQ(checks, 1) << "once, at the start";
}

// Only unpaused time counts: 1 s before the pause plus 1.9 s after makes 2.9 s, still too early,
// and another 0.2 s passes the three-second mark.
TEST_F(HudTest, PauseDuringTheFirstSecondsDelaysTheTraffic) {
  UiGamePlay* hud = FullHud();
  GameStartProbe* run = Controller();
  Frames(1);
  hud->FncBtnPress(Button("Btn_Pause"));
  EXPECT_EQ(world.time().timeScale, 0);
  // This alone would be enough to start the traffic if the timer ran on real time.
  for (int i = 0; i < 150; ++i) world.Frame(0.02);  // 3 s of real time, paused
  EXPECT_EQ(run->starts, 0);
  hud->FncBtnPress(Button("Btn_Resume"));
  EXPECT_EQ(world.time().timeScale, 1);
  Frames(1.9f);
  EXPECT_EQ(run->starts, 0);
  Frames(0.2f);
  EXPECT_EQ(run->starts, 1);
}

TEST_F(HudTest, ButtonsActByName) {
  UiGamePlay* hud = FullHud();
  Step();
  shared::carCamera.cameraMode = 1;
  // From mode 1 the presses go to 2, 3, back to 1 and on to 2, which covers the wrap at the end.
  for (int want : {2, 3, 1, 2}) {
    hud->FncBtnPress(Button("Btn_ChangeCamera"));
    EXPECT_EQ(shared::carCamera.cameraMode, want);
  }
  shared::carCamera.cameraMode = 0;  // out of range: back to the first mode
  hud->FncBtnPress(Button("Btn_ChangeCamera"));
  EXPECT_EQ(shared::carCamera.cameraMode, 1);
  shared::carCamera.cameraMode = 3;

  // Names without an action, and a null object, must be ignored without stopping the clock.
  for (const char* name : {"Btn_Nitro", "fShare", "Btn_Unknown"}) hud->FncBtnPress(Button(name));
  hud->FncBtnPress(nullptr);
  EXPECT_EQ(world.time().timeScale, 1);

  ASSERT_TRUE(world.LoadSceneNow("S2_City"));
  // Loading the scene destroyed the earlier HUD, so the old pointer must not be used again. The
  // same holds after the replay below.
  hud = FullHud();
  shared::GamePlayController.isGameEnded = true;
  // Together with the flag above, this is the state a paused or finished run leaves behind, and
  // the replay has to undo both at once.
  world.time().timeScale = 0;
  hud->FncBtnPress(Button("Btn_Replay"));
  EXPECT_FALSE(shared::GamePlayController.isGameEnded);
  EXPECT_EQ(world.time().timeScale, 1);  // a replay from the pause panel must not start frozen
  // The press only requests the load, and the scene changes on the next frame. Its name stays the
  // same, so the proof of a reload is that the hand-made HUD is gone.
  world.Frame(0.02);
  EXPECT_EQ(world.activeSceneName(), "S2_City");
  EXPECT_EQ(world.FindObjectOfType<UiGamePlay>(), nullptr);  // the scene was built again

  hud = FullHud();
  hud->FncBtnPress(Button("Btn_MainMenu"));
  EXPECT_EQ(world.time().timeScale, 1);
  world.Frame(0.02);
  EXPECT_EQ(world.activeSceneName(), "S1_MainMenu");
}

TEST_F(HudTest, SchemeButtonsShowTheirControlsAndStoreTheScheme) {
  UiGamePlay* hud = FullHud();
  // Set before the first step, because the HUD reads the stored scheme when it starts.
  settings.ControlType = 2;
  Step();  // the start applies the stored scheme
  ClsPanels& p = hud->Ui.Panels;
  ClsButtons& b = hud->Ui.Buttons;
  EXPECT_TRUE(p.ControlsSteering->activeSelf());
  EXPECT_EQ(b.SteeringWheel->alpha, 1);
  struct Case {
    const char* button;
    int scheme;
  };
  // Every press changes the scheme, and the last returns to 0, so each set of controls is seen
  // both coming on and going off.
  for (auto [button, scheme] : {Case{"Btn_Accelerometer", 0},
                                {"Btn_Buttons", 1},
                                {"Btn_SteeringWheel", 2},
                                {"Btn_Accelerometer", 0}}) {
    hud->FncBtnPress(Button(button));
    // Exactly one entry is true. It decides which controls are active and which button has full
    // alpha, the other two being dimmed to 0.5.
    const bool want[] = {scheme == 0, scheme == 1, scheme == 2};
    EXPECT_EQ(p.ControlsAcclerometer->activeSelf(), want[0]) << button;
    EXPECT_EQ(p.ControlsButtons->activeSelf(), want[1]) << button;
    EXPECT_EQ(p.ControlsSteering->activeSelf(), want[2]) << button;
    EXPECT_EQ(b.Accelerometer->alpha, want[0] ? 1 : 0.5f);
    EXPECT_EQ(b.Buttons->alpha, want[1] ? 1 : 0.5f);
    EXPECT_EQ(b.SteeringWheel->alpha, want[2] ? 1 : 0.5f);
    EXPECT_EQ(settings.ControlType, scheme);
  }
}

TEST_F(HudTest, SelectionPanelStartsAwayAndToggles) {
  UiGamePlay* hud = FullHud();
  tw::GameObject* panel = hud->Ui.Panels.ControlSelection.get();
  Step();
  // The start records the panel's assembled position in slot 2 before sending it away, and that is
  // where showing it brings it back to. The size is asserted first because the next line indexes
  // the slot.
  ASSERT_EQ(hud->originalPositions.size(), 3u);  // grown to the three it records
  EXPECT_EQ(hud->originalPositions[2], Vec3(10, 20, 0));
  // Long enough for the slide to end, so the exact target can be compared.
  Frames(0.6f);
  EXPECT_EQ(panel->transform().localPosition(), Vec3(10, -300, 0));

  hud->FncBtnPress(Button("Btn_ShowControls"));
  EXPECT_TRUE(hud->isControlSelectionOn);
  EXPECT_TRUE(hud->Ui.Images.HideControlSelection->activeSelf());
  EXPECT_FALSE(hud->Ui.Images.ShowControlSelection->activeSelf());
  Frames(0.6f);
  EXPECT_EQ(panel->transform().localPosition(), Vec3(10, 20, 0));

  // Calling the method directly flips the same flag as the button does. The flag and the two
  // images change at once, while the panel takes some frames to arrive.
  hud->ShowControlSelectionPnl();
  EXPECT_FALSE(hud->isControlSelectionOn);
  EXPECT_FALSE(hud->Ui.Images.HideControlSelection->activeSelf());
  EXPECT_TRUE(hud->Ui.Images.ShowControlSelection->activeSelf());
  Frames(0.6f);
  EXPECT_EQ(panel->transform().localPosition(), Vec3(10, -300, 0));
}

TEST_F(HudTest, ShowCanvasEnablesOnlyTheNamedOne) {
  UiGamePlay* hud = FullHud();
  for (const char* name : {"GamePlay", "Pause", "Result"}) {
    auto* canvas = world.CreateObject(name)->AddComponent<tw::Canvas>();
    // FullHud leaves this list empty. Canvases are matched by the name stored in the entry.
    hud->Ui.Canvases.push_back({name, canvas});
  }
  hud->UiShowCanvas("Pause");
  for (const ClassCanvas& c : hud->Ui.Canvases)
    EXPECT_EQ(c.GoCanvas->enabled(), c.Name == "Pause") << c.Name;
  // A name that matches nothing still disables the rest, so no canvas stays enabled.
  hud->UiShowCanvas("Nowhere");
  for (const ClassCanvas& c : hud->Ui.Canvases) EXPECT_FALSE(c.GoCanvas->enabled());
}

}  // namespace
}  // namespace hud_test
