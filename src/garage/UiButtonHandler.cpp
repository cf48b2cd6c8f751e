// The dispatcher's click, delay and action order, and the calls into the run HUD, the garage
// (`UiMainMenu`) and the menu manager (`UiManager`).

// The garage and the menu manager are reached by their registered type and method names only, so
// these buttons keep working whichever of those controllers a build has: a missing one is logged,
// never a crash.
#include "garage/UiButtonHandler.h"

#include <memory>

#include "garage/GoEnableDisableHandler.h"
#include "hud/UiGamePlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

TW_REGISTRATION(ButtonHandlerEnums) {
  tw::RegisterEnumType<EnumActionTypes>("EnumActionTypes", {{"None", 0}, {"PointerClick", 1}});
  tw::RegisterEnumType<EnumTargetScripts>(
      "EnumTargetScripts", {{"None", 0}, {"UiManager", 1}, {"MainMenu", 2}, {"GamePlay", 3}});
  tw::RegisterEnumType<EnumTargetFunctions>("EnumTargetFunctions", {{"None", 0},
                                                                    {"FncBtnPress", 1},
                                                                    {"FncChangeVehicleColor", 2},
                                                                    {"FncChangeVehicleWheels", 3},
                                                                    {"FncBuyItem", 4},
                                                                    {"UiChangeControls", 5},
                                                                    {"UiChangeQuality", 6}});
  // The settings record's enums, named as content writes them.
  tw::RegisterEnumType<ControlTypes>("ControlTypes",
                                     {{"Accelerometer", 0}, {"Buttons", 1}, {"Steering", 2}});
  tw::RegisterEnumType<QualityLevels>("QualityLevels",
                                      {{"Low", 0}, {"Medium", 1}, {"High", 2}, {"Ultra", 3}});
}

TW_COMPONENT(UiButtonHandler) {
  t.Field("EnumActionType", &UiButtonHandler::EnumActionType);
  t.Field("EnumFunctionToCall", &UiButtonHandler::EnumFunctionToCall);
  t.Field("EnumTargetFunction", &UiButtonHandler::EnumTargetFunction);
  t.Field("ControlType", &UiButtonHandler::ControlType);
  t.Field("QualityLevel", &UiButtonHandler::QualityLevel);
  t.Field("EventsToCall", &UiButtonHandler::EventsToCall);
  t.Field("ActionDelay", &UiButtonHandler::ActionDelay);
  t.Field("TargetCanvas", &UiButtonHandler::TargetCanvas);
  t.Field("ClsEnableDisableGos", &UiButtonHandler::ClsEnableDisableGos);
  t.Method("PerformAction", &UiButtonHandler::PerformAction);
  t.Method("Click", &UiButtonHandler::Click);
}

namespace {

tw::GameObject* RootOf(tw::GameObject* o) {
  tw::Transform* t = &o->transform();
  while (t->parent()) t = t->parent();
  return t->gameObject();
}

// The first active and enabled component of a registered type name in the World, or nullptr (as
// the singleton holders look their instance up).
tw::Component* FindByTypeName(tw::World& w, std::string_view typeName) {
  for (tw::Component* c : w.liveComponents())
    if (c && !c->IsDestroyed() && c->isActiveAndEnabled() && c->typeInfo() &&
        c->typeInfo()->name == typeName)
      return c;
  return nullptr;
}

tw::Routine WaitThenAct(tw::Ref<UiButtonHandler> handler, float seconds) {
  co_await tw::WaitSeconds{seconds};
  if (UiButtonHandler* h = handler.get()) h->PerformAction();
}

}  // namespace

tw::Component* UiButtonHandler::UiMainMenuScript() {
  if (!uiMainMenuScript)
    uiMainMenuScript = RootOf(gameObject())->GetComponentByTypeName("UiMainMenu");
  return uiMainMenuScript.get();
}

UiGamePlay* UiButtonHandler::UiGamePlayScript() {
  if (!uiGamePlayScript) uiGamePlayScript = RootOf(gameObject())->GetComponent<UiGamePlay>();
  return uiGamePlayScript.get();
}

void UiButtonHandler::OnPointerClick(const tw::UiPointerEvent&) { Click(); }

void UiButtonHandler::Click() {
  if (EnumActionType != EnumActionTypes::PointerClick) return;
  if (ActionDelay > 0) {
    world().scheduler().Start(nullptr, DelayedAction());
  } else {
    PerformAction();
  }
}

tw::Routine UiButtonHandler::DelayedAction() { return WaitThenAct(this, ActionDelay); }

void UiButtonHandler::PerformAction() {
  // The lists first, so the function already sees the new page state.
  GoEnableDisableHandler::FncEnableDisableGos(ClsEnableDisableGos);
  tw::GameObject* button = gameObject();
  switch (EnumFunctionToCall) {
    case EnumTargetScripts::GamePlay:
      // The HUD switches on the button's name; EnumTargetFunction is not consulted.
      if (UiGamePlay* hud = UiGamePlayScript()) {
        hud->FncBtnPress(button);
        if (!TargetCanvas.empty()) hud->UiShowCanvas(TargetCanvas);
      } else {
        MissingController("the run HUD (UiGamePlay) on the root of its canvas");
      }
      break;
    case EnumTargetScripts::MainMenu:
      CallMainMenu();
      break;
    case EnumTargetScripts::UiManager:
      CallUiManager();
      break;
    case EnumTargetScripts::None:
      break;
  }
  // Fired even when the controller was missing: the authored calls do not depend on it.
  EventsToCall.Invoke();
}

void UiButtonHandler::CallMainMenu() {
  tw::Component* garage = UiMainMenuScript();
  if (!garage) {
    if (EnumTargetFunction != EnumTargetFunctions::None)
      MissingController("the garage (UiMainMenu) on the root of its canvas");
    return;
  }
  tw::GameObject* button = gameObject();
  switch (EnumTargetFunction) {
    case EnumTargetFunctions::FncBtnPress:
      CallByName(garage, "UiMainMenu", "FncBtnPress", button);
      break;
    // The paint and wheel choices take (button, 0); the garage registers the one-argument form
    // whose index defaults to 0.
    case EnumTargetFunctions::FncChangeVehicleColor:
      CallByName(garage, "UiMainMenu", "UiChangeVehicleColor", button);
      break;
    case EnumTargetFunctions::FncChangeVehicleWheels:
      CallByName(garage, "UiMainMenu", "UiChangeVehicleWheels", button);
      break;
    case EnumTargetFunctions::FncBuyItem:
      CallByName(garage, "UiMainMenu", "FncPurchaseCompleted", button);
      break;
    case EnumTargetFunctions::UiChangeControls:
      CallByName(garage, "UiMainMenu", "UiChangeControls", static_cast<int>(ControlType));
      break;
    case EnumTargetFunctions::UiChangeQuality:
      CallByName(garage, "UiMainMenu", "UiChangeQualityLevel", static_cast<int>(QualityLevel));
      break;
    case EnumTargetFunctions::None:
      break;
  }
  // The garage has no canvases of its own to switch; its UiShowCanvas does nothing, but it is
  // still asked so content that relies on the call keeps working.
  if (!TargetCanvas.empty()) tw::TypeRegistry::Call(garage, "UiShowCanvas", TargetCanvas);
}

void UiButtonHandler::CallUiManager() {
  // The scene's one manager, created when the scene has none (as its singleton base does).
  tw::World& w = world();
  tw::Component* manager = FindByTypeName(w, "UiManager");
  if (!manager) {
    if (!tw::TypeRegistry::Find("UiManager")) {
      MissingController("the menu manager (UiManager), which this build does not have");
      return;
    }
    tw::GameObject* holder = w.Find("UiManager");
    if (!holder) holder = w.CreateObject("UiManager");
    manager = holder->AddComponent(tw::TypeRegistry::CreateComponent("UiManager"));
  }
  CallByName(manager, "UiManager", "FncBtnPress", gameObject());
}

void UiButtonHandler::CallByName(tw::Component* target, const char* targetName, const char* method,
                                 const tw::Value& arg) {
  if (tw::TypeRegistry::Call(target, method, arg)) return;
  if (warnedMissing_) return;
  warnedMissing_ = true;
  tw::Log::Error("{}: UiButtonHandler cannot call {}.{}: the controller has no such method", name(),
                 targetName, method);
}

void UiButtonHandler::MissingController(const char* what) {
  if (warnedMissing_) return;
  warnedMissing_ = true;
  tw::Log::Error("{}: UiButtonHandler cannot reach {}; the button's call is skipped", name(), what);
}
