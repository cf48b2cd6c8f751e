// The run HUD: buttons by name, canvases, control schemes, the selection panel, the tutorial
// timer that starts the traffic, the pedals, the brake flag, the driving score and the
// level-failed panel, and the headless-run events that press the pedals ("accel on|off",
// "brake on|off").
#include "hud/UiGamePlay.h"

#include <string>
#include <vector>

#include "platform/app/GameHooks.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "shared/AccelerationIndicatorState.h"
#include "shared/AudioManagerState.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"
#include "shared/UiGamePlayState.h"
#include "shared/carCameraState.h"
#include "state/Prefs.h"
#include "state/SO_MainManager.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"
#include "vehicle/carCamera.h"

TW_RECORD(ClsPanels) {
  t.Field("GamePlay", &ClsPanels::GamePlay);
  t.Field("Pause", &ClsPanels::Pause);
  t.Field("LevelComplete", &ClsPanels::LevelComplete);
  t.Field("ControlSelection", &ClsPanels::ControlSelection);
  t.Field("LevelFailed", &ClsPanels::LevelFailed);
  t.Field("HighSpeed", &ClsPanels::HighSpeed);
  t.Field("ComboOvertakes", &ClsPanels::ComboOvertakes);
  t.Field("Tutorial", &ClsPanels::Tutorial);
  t.Field("ControlsAcclerometer", &ClsPanels::ControlsAcclerometer);
  t.Field("ControlsButtons", &ClsPanels::ControlsButtons);
  t.Field("ControlsSteering", &ClsPanels::ControlsSteering);
}

TW_RECORD(ClsTexts) {
  t.Field("Speed", &ClsTexts::Speed);
  t.Field("Distance", &ClsTexts::Distance);
  t.Field("HighSpeed", &ClsTexts::HighSpeed);
  t.Field("GamePlayScore", &ClsTexts::GamePlayScore);
  t.Field("OverTakes", &ClsTexts::OverTakes);
  t.Field("MoneyInBank", &ClsTexts::MoneyInBank);
  t.Field("ResultScore", &ClsTexts::ResultScore);
  t.Field("ResultDistance", &ClsTexts::ResultDistance);
  t.Field("ResultHighSpeed", &ClsTexts::ResultHighSpeed);
  t.Field("ResultOverTakes", &ClsTexts::ResultOverTakes);
  t.Field("ResultCheckPoints", &ClsTexts::ResultCheckPoints);
  t.Field("RewardDistance", &ClsTexts::RewardDistance);
  t.Field("RewardHighSpeed", &ClsTexts::RewardHighSpeed);
  t.Field("RewardOverTakes", &ClsTexts::RewardOverTakes);
  t.Field("RewardCheckPoints", &ClsTexts::RewardCheckPoints);
  t.Field("TotalCashEarned", &ClsTexts::TotalCashEarned);
}

TW_RECORD(ClassCanvas) {
  t.Field("Name", &ClassCanvas::Name);
  t.Field("GoCanvas", &ClassCanvas::GoCanvas);
}

TW_RECORD(ClsButtons) {
  t.Field("MainMenu", &ClsButtons::MainMenu);
  t.Field("Replay", &ClsButtons::Replay);
  t.Field("Accelerometer", &ClsButtons::Accelerometer);
  t.Field("Buttons", &ClsButtons::Buttons);
  t.Field("SteeringWheel", &ClsButtons::SteeringWheel);
}

TW_RECORD(ClsImages) {
  t.Field("ShowControlSelection", &ClsImages::ShowControlSelection);
  t.Field("HideControlSelection", &ClsImages::HideControlSelection);
}

TW_RECORD(ClsSliders) { (void)t; }

TW_RECORD(ClsOtherUi) {
  t.Field("PriceTag", &ClsOtherUi::PriceTag);
  t.Field("NewRecordSticker", &ClsOtherUi::NewRecordSticker);
}

TW_RECORD(ClsUi) {
  t.Field("Canvases", &ClsUi::Canvases);
  t.Field("Panels", &ClsUi::Panels);
  t.Field("Buttons", &ClsUi::Buttons);
  t.Field("Images", &ClsUi::Images);
  t.Field("Sliders", &ClsUi::Sliders);
  t.Field("Texts", &ClsUi::Texts);
  t.Field("OtherUi", &ClsUi::OtherUi);
}

TW_COMPONENT(UiGamePlay) {
  t.Field("Ui", &UiGamePlay::Ui);
  t.Method("UiAccelerate", &UiGamePlay::UiAccelerate);
  t.Method("UiBrakes", &UiGamePlay::UiBrakes);
  t.Field("TargetControlsPosition", &UiGamePlay::TargetControlsPosition);
  t.Field("originalPositions", &UiGamePlay::originalPositions);
  t.Method("FncLevelFailed", &UiGamePlay::FncLevelFailed);
  t.Method("FncBtnPress", &UiGamePlay::FncBtnPress);
  t.Method("UiShowCanvas", &UiGamePlay::UiShowCanvas);
  t.Method("UiChangeControls", &UiGamePlay::UiChangeControls);
  t.Method("ShowControlSelectionPnl", &UiGamePlay::ShowControlSelectionPnl);
  t.Method("OnEnableTutorial", &UiGamePlay::OnEnableTutorial);
  t.Method("StartTutorial", &UiGamePlay::StartTutorial);
  t.Method("OnDisableTutorial", &UiGamePlay::OnDisableTutorial);
  t.Method("DelayHideTutorial", &UiGamePlay::DelayHideTutorial);
  t.Method("FncLevelComplete", &UiGamePlay::FncLevelComplete);
  t.Method("OnEnableLevelComplete", &UiGamePlay::OnEnableLevelComplete);
  t.Method("StartDistanceCount", &UiGamePlay::StartDistanceCount);
  t.Method("HighSpeed", &UiGamePlay::HighSpeed);
  t.Method("ShowOvertakes", &UiGamePlay::ShowOvertakes);
  t.Method("ShowCheckpoints", &UiGamePlay::ShowCheckpoints);
  t.Method("ShowButtons", &UiGamePlay::ShowButtons);
  t.Method("ChangeCashText", &UiGamePlay::ChangeCashText);
  t.Method("ChangeDistanceText", &UiGamePlay::ChangeDistanceText);
}

namespace {

void Show(const tw::Ref<tw::GameObject>& o, bool on) {
  if (tw::GameObject* p = o.get()) p->SetActive(on);
}
tw::Vec3 LocalPosition(const tw::Ref<tw::GameObject>& o) {
  return o ? o->transform().localPosition() : tw::Vec3(0, 0, 0);
}

}  // namespace

void UiGamePlay::OnStart() {
  // Where the tally's buttons and the control panel come back to; three entries whatever the
  // scene authored.
  if (originalPositions.size() < 3) originalPositions.resize(3, tw::Vec3(0, 0, 0));
  originalPositions[0] = LocalPosition(Ui.Buttons.Replay);
  originalPositions[1] = LocalPosition(Ui.Buttons.MainMenu);
  if (Ui.OtherUi.NewRecordSticker)
    newRecardStickerOrgScale = Ui.OtherUi.NewRecordSticker->transform().localScale();
  originalPositions[2] = LocalPosition(Ui.Panels.ControlSelection);
  // The control panel starts put away.
  TweenSelectionPanel(TargetControlsPosition);
  // The tutorial on the first runs, and the timer that starts the traffic on every run.
  OnEnableTutorial();
  StartTutorial();
  // The saved control scheme picks the steering panel.
  if (SO_MainManager* settings = SO_MainManager::Instance())
    UiChangeControls(settings->ControlType);
  else
    tw::Log::Error(
        "{}: the settings record SO_MainManager is missing; the controls stay as "
        "authored",
        name());
  // The crash shows the level-failed panel. Listening from the start hook puts this handler
  // after the run controller's and the in-world buttons', which subscribe when enabled.
  gameEndedHandler_ =
      shared::CarController.gameEnded.Add([this](tw::Object*) { FncLevelFailed(); }, this);
  // The saved effects and music volumes on every source of the scene's audio manager.
  shared::CheckAudioSettings();
}

void UiGamePlay::OnDestroyed() {
  if (gameEndedHandler_ != 0) shared::CarController.gameEnded.Remove(gameEndedHandler_);
  gameEndedHandler_ = 0;
}

void UiGamePlay::OnFrame() {
  // The run controller writes the in-world score texts; this is the HUD's, the one the player
  // sees while driving. Written only when the whole number changes.
  tw::Text* text = Ui.Texts.GamePlayScore.get();
  if (!text) return;
  const long long score = static_cast<long long>(shared::GamePlayController.finalScore);
  if (score == shownScore_) return;
  shownScore_ = score;
  text->text = tw::FormatInt(score);
}

void UiGamePlay::OnEnableTutorial() {
  tw::PrefStore& prefs = tw::PrefStore::Current();
  const int shown = prefs.GetInt(Prefs::TutorialShowTimes, 0);
  if (shown > 2)
    Show(Ui.Panels.Tutorial, false);
  else
    prefs.SetInt(Prefs::TutorialShowTimes, shown + 1);
}

void UiGamePlay::StartTutorial() {
  // Game time: a pause during the first seconds delays the traffic by as long.
  Invoke("DelayHideTutorial", 3);
}

void UiGamePlay::DelayHideTutorial() {
  OnDisableTutorial();
  world().SendMessageTo("GameController", "OnGameStart");
}

void UiGamePlay::OnDisableTutorial() { Show(Ui.Panels.Tutorial, false); }

void UiGamePlay::FncBtnPress(tw::GameObject* t) {
  if (SoundController* sounds = SoundController::Static) sounds->PlayButtonClickSound();
  if (!t) return;
  const std::string& n = t->name();
  tw::Time& time = world().time();
  if (n == "Btn_Pause") {
    if (SoundController* sounds = SoundController::Static)
      if (tw::AudioSource* engine = sounds->boostAudioControl.get()) engine->volume = 0;
    time.timeScale = 0;
  } else if (n == "Btn_Resume") {
    time.timeScale = 1;  // the engine sound recovers in the next physics step
  } else if (n == "Btn_Replay") {
    shared::GamePlayController.isGameEnded = false;
    // Replay is offered on the pause panel too: the new run must not start frozen.
    time.timeScale = 1;
    world().LoadScene(world().activeSceneName());
  } else if (n == "Btn_MainMenu") {
    time.timeScale = 1;
    world().LoadScene("S1_MainMenu");
  } else if (n == "Btn_ChangeCamera") {
    shared::carCamera.cameraMode =
        shared::carCamera.cameraMode >= 1 && shared::carCamera.cameraMode < 3 ? shared::carCamera.cameraMode + 1 : 1;
  } else if (n == "Btn_ShowControls") {
    ShowControlSelectionPnl();
  } else if (n == "Btn_Accelerometer") {
    UiChangeControls(static_cast<int>(ControlTypes::Accelerometer));
  } else if (n == "Btn_Buttons") {
    UiChangeControls(static_cast<int>(ControlTypes::Buttons));
  } else if (n == "Btn_SteeringWheel") {
    UiChangeControls(static_cast<int>(ControlTypes::Steering));
  }
  // "Btn_Nitro", "fShare" and any other button: the dispatcher's show/hide lists do the work.
}

void UiGamePlay::UiShowCanvas(const std::string& canvasName) {
  for (ClassCanvas& c : Ui.Canvases)
    if (tw::Canvas* canvas = c.GoCanvas.get()) canvas->SetEnabled(false);
  for (ClassCanvas& c : Ui.Canvases)
    if (c.Name == canvasName)
      if (tw::Canvas* canvas = c.GoCanvas.get()) canvas->SetEnabled(true);
}

void UiGamePlay::UiChangeControls(int controlsType) {
  ClsPanels& p = Ui.Panels;
  Show(p.ControlsAcclerometer, false);
  Show(p.ControlsButtons, false);
  Show(p.ControlsSteering, false);
  tw::CanvasGroup* buttons[] = {Ui.Buttons.Accelerometer.get(), Ui.Buttons.Buttons.get(),
                                Ui.Buttons.SteeringWheel.get()};
  const tw::Ref<tw::GameObject>* panels[] = {&p.ControlsAcclerometer, &p.ControlsButtons,
                                             &p.ControlsSteering};
  for (tw::CanvasGroup* b : buttons)
    if (b) b->alpha = 0.5f;
  if (controlsType >= 0 && controlsType <= 2) {
    Show(*panels[controlsType], true);
    if (buttons[controlsType]) buttons[controlsType]->alpha = 1;
  }
  if (SO_MainManager* settings = SO_MainManager::Instance())
    settings->FncChangeControls(controlsType);
}

void UiGamePlay::ShowControlSelectionPnl() {
  isControlSelectionOn = !isControlSelectionOn;
  Show(Ui.Images.ShowControlSelection, false);
  Show(Ui.Images.HideControlSelection, false);
  if (originalPositions.size() < 3) originalPositions.resize(3, tw::Vec3(0, 0, 0));
  TweenSelectionPanel(isControlSelectionOn ? originalPositions[2] : TargetControlsPosition);
  Show(isControlSelectionOn ? Ui.Images.HideControlSelection : Ui.Images.ShowControlSelection,
       true);
}

void UiGamePlay::TweenSelectionPanel(const tw::Vec3& localPosition) {
  if (tw::GameObject* panel = Ui.Panels.ControlSelection.get())
    tw::tween::MoveTo(panel, localPosition, 0.5f).Local().Easing(tw::Ease::InOutBounce);
}

CarController* UiGamePlay::carControllerScript() {
  if (!_carControllerScript) _carControllerScript = world().FindObjectOfType<CarController>();
  return _carControllerScript.get();
}

void UiGamePlay::UiAccelerate(bool isOn) {
  if (AccelerationIndicator* indicator = AccelerationIndicator::Static)
    indicator->isAccelerationPressed = isOn;
  else
    tw::Log::Error("{}: the scene has no AccelerationIndicator; the accelerator pedal does nothing",
                   name());
  if (!isOn) {
    shared::CarController.isDoubleSpeed -= 0.25f * world().time().deltaTime;
    shared::AccelerationIndicator.isAccelerating = false;
  }
}

void UiGamePlay::UiBrakes(bool isOn) {
  // A brake pressed at the threshold or slower does not register until it is pressed again.
  IsBrakesOn = isOn && shared::CarController.actualSpeed > shared::kBrakeSpeedThreshold;
}

void UiGamePlay::FncLevelFailed() {
  ClsPanels& p = Ui.Panels;
  if (p.GamePlay) p.GamePlay->SetActive(false);
  if (p.Pause) p.Pause->SetActive(false);
  if (p.LevelComplete) p.LevelComplete->SetActive(false);
  if (p.LevelFailed) p.LevelFailed->SetActive(true);
}

namespace {

std::string OnOffProblem(const char* event, const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "on" || args[0] == "off")) return "";
  return std::string(event) + " takes one word, on or off";
}

// A pedal event of a headless run: the scene's HUD receives the press or release.
tw::SimInputHandler PedalEvent(const char* event, void (UiGamePlay::*pedal)(bool)) {
  return {event, [event](const std::vector<std::string>& a) { return OnOffProblem(event, a); },
          [event, pedal](tw::World& w, const std::vector<std::string>& a) {
            UiGamePlay* hud = w.FindObjectOfType<UiGamePlay>();
            if (!hud) {
              tw::Log::Error("{} {}: the scene has no UiGamePlay", event, a[0]);
              return;
            }
            (hud->*pedal)(a[0] == "on");
          }};
}

}  // namespace

TW_REGISTRATION(PedalSimInputs) {
  tw::GameHooks::AddSimInput(PedalEvent("accel", &UiGamePlay::UiAccelerate));
  tw::GameHooks::AddSimInput(PedalEvent("brake", &UiGamePlay::UiBrakes));
}
