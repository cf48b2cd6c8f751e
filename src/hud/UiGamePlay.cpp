// The run HUD's pedals, brake flag and level-failed panel, and the headless-run events that press
// the pedals ("accel on|off", "brake on|off").
#include "hud/UiGamePlay.h"

#include <string>
#include <vector>

#include "platform/app/GameHooks.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"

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

TW_RECORD(ClsUi) {
  t.Field("Panels", &ClsUi::Panels);
  t.Field("Texts", &ClsUi::Texts);
}

TW_COMPONENT(UiGamePlay) {
  t.Field("Ui", &UiGamePlay::Ui);
  t.Method("UiAccelerate", &UiGamePlay::UiAccelerate);
  t.Method("UiBrakes", &UiGamePlay::UiBrakes);
  t.Method("FncLevelFailed", &UiGamePlay::FncLevelFailed);
}

void UiGamePlay::UiAccelerate(bool isOn) {
  if (AccelerationIndicator* indicator = AccelerationIndicator::Static)
    indicator->isAccelerationPressed = isOn;
  else
    tw::Log::Error("{}: the scene has no AccelerationIndicator; the accelerator pedal does nothing",
                   name());
  if (!isOn) {
    CarController::isDoubleSpeed -= 0.25f * world().time().deltaTime;
    AccelerationIndicator::isAccelerating = false;
  }
}

void UiGamePlay::UiBrakes(bool isOn) {
  // A brake pressed at 2.01 or slower does not register until it is pressed again.
  IsBrakesOn = isOn && CarController::actualSpeed > 2.01f;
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

[[maybe_unused]] const bool kPedalEventsRegistered = [] {
  tw::GameHooks::AddSimInput(PedalEvent("accel", &UiGamePlay::UiAccelerate));
  tw::GameHooks::AddSimInput(PedalEvent("brake", &UiGamePlay::UiBrakes));
  return true;
}();

}  // namespace
