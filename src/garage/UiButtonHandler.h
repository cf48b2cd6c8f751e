// The button dispatcher: a click shows and hides authored lists, calls one controller function with
// the button as argument, then fires an authored event list; optionally after a delay.
#pragma once

#include <string>

#include "garage/ClassEnableDisableGos.h"
#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiPointerHandler.h"
#include "state/SO_MainManager.h"

class UiGamePlay;

enum class EnumActionTypes { None = 0, PointerClick = 1 };
enum class EnumTargetScripts { None = 0, UiManager = 1, MainMenu = 2, GamePlay = 3 };
enum class EnumTargetFunctions {
  None = 0,
  FncBtnPress = 1,
  FncChangeVehicleColor = 2,
  FncChangeVehicleWheels = 3,
  FncBuyItem = 4,
  UiChangeControls = 5,
  UiChangeQuality = 6,
};

class UiButtonHandler : public tw::Component, public tw::UiPointerHandler {
 public:
  // ---- authored
  EnumActionTypes EnumActionType = EnumActionTypes::PointerClick;
  EnumTargetScripts EnumFunctionToCall = EnumTargetScripts::UiManager;
  EnumTargetFunctions EnumTargetFunction = EnumTargetFunctions::FncBtnPress;
  ControlTypes ControlType = ControlTypes::Accelerometer;  // argument of UiChangeControls
  QualityLevels QualityLevel = QualityLevels::High;        // argument of UiChangeQuality
  tw::EventList EventsToCall;                              // fired last
  float ActionDelay = 0;                                   // seconds of game time
  std::string TargetCanvas;  // canvas to switch to after the function; empty: none
  ClassEnableDisableGos ClsEnableDisableGos;

  // ---- cached controllers (components of the scene; not owned)
  tw::Ref<tw::Component> uiMainMenuScript;
  tw::Ref<UiGamePlay> uiGamePlayScript;

  // The garage (`UiMainMenu`) and the run HUD on the root object of this button's hierarchy,
  // found on first use and cached; nullptr when that root carries none.
  tw::Component* UiMainMenuScript();
  UiGamePlay* UiGamePlayScript();

  // Click: ignored unless EnumActionType is PointerClick; with ActionDelay > 0 the action runs
  // that many seconds later (reading the fields as they are then), else at once.
  void OnPointerClick(const tw::UiPointerEvent& e) override;
  void Click();
  // Lists, then the controller's function, then EventsToCall.
  void PerformAction();
  // The timed routine of a delayed click. It holds only a handle to this handler: if the handler
  // is gone when the wait ends, nothing happens.
  tw::Routine DelayedAction();

 private:
  void CallMainMenu();
  void CallUiManager();
  // Calls a garage or manager method by name with one argument; logs once when it cannot.
  void CallByName(tw::Component* target, const char* targetName, const char* method,
                  const tw::Value& arg);
  void MissingController(const char* what);
  bool warnedMissing_ = false;
};
