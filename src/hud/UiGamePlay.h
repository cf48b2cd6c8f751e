// The run HUD's controller: publishes the brake flag the car reads, receives the on-screen
// accelerator and brake pedals, and shows the level-failed panel at a crash.
//
// Not built yet (the HUD issue adds them to this class): buttons by name (FncBtnPress), canvases,
// pause, the control-scheme panel (UiChangeControls, ShowControlSelectionPnl), the tutorial and
// the "OnGameStart" timer, and the end-of-run tally (FncLevelComplete and its steps).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tw {
class Text;
}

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
  ClsPanels Panels;
  ClsTexts Texts;
};

class UiGamePlay final : public tw::Component {
 public:
  ClsUi Ui;  // authored

  // The brake is held (and the car was faster than 2.01 when it was pressed); read by the car
  // and the traffic in every physics step.
  static inline bool IsBrakesOn = false;

  // The on-screen accelerator pedal: true on press, false on release.
  void UiAccelerate(bool isOn);
  // The on-screen brake pedal: true on press, false on release.
  void UiBrakes(bool isOn);
  // Hides the driving, pause and level-complete panels and shows the level-failed one.
  void FncLevelFailed();
};
