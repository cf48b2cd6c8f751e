// The run HUD's controller: buttons by name (pause, replay, menu, camera, control schemes), the
// canvases, the control-selection panel, the tutorial and the timer that starts the traffic, the
// brake flag the car reads, the on-screen pedals, the driving score and the level-failed panel.
// The end-of-run tally (FncLevelComplete and its timed steps) is in UiGamePlayTally.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "shared/UiGamePlayState.h"

namespace tw {
class Text;
class Canvas;
class CanvasGroup;
}  // namespace tw
class CarController;

// A named canvas of the HUD.
struct ClassCanvas {
  std::string Name;
  tw::Ref<tw::Canvas> GoCanvas;
};

// The HUD's buttons: two scene objects and the three scheme buttons of the selection panel.
struct ClsButtons {
  tw::Ref<tw::GameObject> MainMenu, Replay;
  tw::Ref<tw::CanvasGroup> Accelerometer, Buttons, SteeringWheel;
};

// The two faces of the control-selection panel's toggle.
struct ClsImages {
  tw::Ref<tw::GameObject> ShowControlSelection, HideControlSelection;
};

struct ClsSliders {};

struct ClsOtherUi {
  tw::Ref<tw::GameObject> PriceTag, NewRecordSticker;
};

// The HUD's panels (scene objects owned by the scene).
struct ClsPanels {
  tw::Ref<tw::GameObject> GamePlay, Pause, LevelComplete, ControlSelection, LevelFailed, HighSpeed,
      ComboOvertakes, Tutorial, ControlsAcclerometer, ControlsButtons, ControlsSteering;
};

// The HUD's canvas texts (rich texts owned by the scene); any may be unset.
struct ClsTexts {
  tw::Ref<tw::Text> Speed, Distance, HighSpeed, GamePlayScore, OverTakes, MoneyInBank, ResultScore,
      ResultDistance, ResultHighSpeed, ResultOverTakes, ResultCheckPoints, RewardDistance,
      RewardHighSpeed, RewardOverTakes, RewardCheckPoints, TotalCashEarned;
};

// References to the HUD's objects, grouped.
struct ClsUi {
  std::vector<ClassCanvas> Canvases;
  ClsPanels Panels;
  ClsButtons Buttons;
  ClsImages Images;
  ClsSliders Sliders;
  ClsTexts Texts;
  ClsOtherUi OtherUi;
};

class UiGamePlay final : public tw::Component {
 public:
  ClsUi Ui;                                  // authored
  tw::Vec3 TargetControlsPosition{0, 0, 0};  // local position of the put-away selection panel
  bool isControlSelectionOn = false;
  // Filled at the start: [0] replay button, [1] main-menu button, [2] selection panel (local).
  std::vector<tw::Vec3> originalPositions;
  tw::Vec3 newRecardStickerOrgScale{1, 1, 1};
  float coins = 0;  // start value of the cash count-up

  // The brake is held (and the car was faster than the brake threshold when it was pressed); read by the car
  // and the traffic in every physics step.
  static inline bool& IsBrakesOn = shared::UiGamePlay.IsBrakesOn;

  // The on-screen accelerator pedal: true on press, false on release.
  void UiAccelerate(bool isOn);
  // The on-screen brake pedal: true on press, false on release.
  void UiBrakes(bool isOn);
  // Hides the driving, pause and level-complete panels and shows the level-failed one.
  void FncLevelFailed();

  // The action of the HUD button object `t`, chosen by its name; unknown names do nothing.
  void FncBtnPress(tw::GameObject* t);
  // Enables the canvas named `canvasName` and disables every other listed one.
  void UiShowCanvas(const std::string& canvasName);
  // Shows the on-screen controls of scheme 0 (tilt), 1 (buttons) or 2 (wheel), highlights its
  // button and stores the scheme in the settings record.
  void UiChangeControls(int controlsType);
  // Puts the control-selection panel out or away (0.5 s tween).
  void ShowControlSelectionPnl();
  // The tutorial: counted at the start, hidden after 3 s of game time, when the traffic starts.
  void OnEnableTutorial();
  void StartTutorial();
  void OnDisableTutorial();
  void DelayHideTutorial();

  // The end-of-run tally: pays the run's cash into the bank at once, then shows the results one
  // by one (game time: 0.8, 1.1, 1.4, 1.7 s), counts the cash up and brings the buttons back.
  void FncLevelComplete();
  void OnEnableLevelComplete();
  void StartDistanceCount();
  void HighSpeed();
  void ShowOvertakes();
  void ShowCheckpoints();
  void ShowButtons();
  // Count-up callback: the total cash text shows `newValue` rounded half to even.
  void ChangeCashText(float newValue);
  // Whole metres followed by "m" in the result distance text (the sequence does not call it).
  void ChangeDistanceText(float newValue);

  // The car, found on first use.
  CarController* carControllerScript();

  void OnStart() override;
  void OnDestroyed() override;
  // Keeps the driving HUD's score text (GamePlayScore) on the run's score, as a whole number.
  void OnFrame() override;

 private:
  void TweenSelectionPanel(const tw::Vec3& localPosition);
  tw::Ref<CarController> _carControllerScript;
  bool paidRun_ = false;       // this run's cash is in the bank
  bool newRecord_ = false;     // and its score, a new best, with it
  long long shownScore_ = -1;  // what GamePlayScore shows; -1 before the first write
  int gameEndedHandler_ = 0;
};
