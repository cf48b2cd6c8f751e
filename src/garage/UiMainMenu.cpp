// The garage start, the button-name dispatch, the control and quality options, the sound toggles,
// the level start and the back key.
#include "garage/UiMainMenu.h"

#include "garage/AudioManager.h"

#include "garage/UiVehicleColor.h"
#include "garage/UiVehicleWheel.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "sceneflow/UiLoading.h"
#include "state/Prefs.h"
#include "state/SO_MainManager.h"

// Runs the garage menu's shell: it applies the stored options at start, turns pressed buttons into
// actions by their object names, and starts levels through the loading screen. Buttons arrive
// through UiButtonHandler, which has already switched its panel lists and calls the methods
// registered here by their text names. SelectedMenu is the shared page state: button presses set
// it and the physics step reads it to decide whether the vehicle page needs updating. Option
// changes go to the SO_MainManager record, which the next start reads back to restore the same
// highlights and toggles.
TW_REGISTRATION(UiMainMenuEnums) {
  tw::RegisterEnumType<EnumMenus>("EnumMenus",
                                  {{"MainMenu", 0}, {"VehicleSelection", 1}, {"LevelSelection", 2}});
  tw::RegisterEnumType<ItemTypes>(
      "ItemTypes", {{"None", 0}, {"Car", 1}, {"Paint", 2}, {"Wheels", 3}, {"Upgrade", 4}});
  tw::RegisterEnumType<UpgradeTypes>("UpgradeTypes",
                                     {{"None", 0}, {"Speed", 1}, {"Handling", 2}, {"Brakes", 3}});
}

// The nested records are named as content and error lines know them; they are members of the
// controller, so they are registered here rather than with TW_RECORD.
TW_REGISTRATION(UiMainMenuRecords) {
  using M = UiMainMenu;
  tw::RegisterRecordType<M::ClsPanels>("ClsPanels", [](tw::TypeBuilder<M::ClsPanels>& t) {
    t.Field("MainMenu", &M::ClsPanels::MainMenu);
    t.Field("VehicleSelection", &M::ClsPanels::VehicleSelection);
    t.Field("LevelSelection", &M::ClsPanels::LevelSelection);
    t.Field("Settings", &M::ClsPanels::Settings);
    t.Field("Quit", &M::ClsPanels::Quit);
    t.Field("Buy", &M::ClsPanels::Buy);
    t.Field("FreeCash", &M::ClsPanels::FreeCash);
    t.Field("Paints", &M::ClsPanels::Paints);
    t.Field("Wheels", &M::ClsPanels::Wheels);
  });
  tw::RegisterRecordType<M::ClsButtons>("ClsButtons", [](tw::TypeBuilder<M::ClsButtons>& t) {
    t.Field("VehicleSelection", &M::ClsButtons::VehicleSelection);
    t.Field("LevelSelection", &M::ClsButtons::LevelSelection);
    t.Field("Buy", &M::ClsButtons::Buy);
    t.Field("NextVehicle", &M::ClsButtons::NextVehicle);
    t.Field("PrevVehicle", &M::ClsButtons::PrevVehicle);
    t.Field("Paints", &M::ClsButtons::Paints);
    t.Field("Wheels", &M::ClsButtons::Wheels);
    t.Field("UpgradeSpeed", &M::ClsButtons::UpgradeSpeed);
    t.Field("UpgradeHandling", &M::ClsButtons::UpgradeHandling);
    t.Field("UpgradeBraking", &M::ClsButtons::UpgradeBraking);
    t.Field("Accelerometer", &M::ClsButtons::Accelerometer);
    t.Field("Buttons", &M::ClsButtons::Buttons);
    t.Field("SteeringWheel", &M::ClsButtons::SteeringWheel);
    t.Field("Low", &M::ClsButtons::Low);
    t.Field("Medium", &M::ClsButtons::Medium);
    t.Field("High", &M::ClsButtons::High);
    t.Field("Ultra", &M::ClsButtons::Ultra);
  });
  tw::RegisterRecordType<M::ClsSliders>("ClsSliders", [](tw::TypeBuilder<M::ClsSliders>& t) {
    t.Field("Speed", &M::ClsSliders::Speed);
    t.Field("Handling", &M::ClsSliders::Handling);
    // This key is Braking, while the matching text below is Brakes; content has to use each as
    // spelt.
    t.Field("Braking", &M::ClsSliders::Braking);
  });
  tw::RegisterRecordType<M::ClsTexts>("ClsTexts", [](tw::TypeBuilder<M::ClsTexts>& t) {
    t.Field("MoneyInBank", &M::ClsTexts::MoneyInBank);
    t.Field("Price", &M::ClsTexts::Price);
    t.Field("Speed", &M::ClsTexts::Speed);
    t.Field("Handling", &M::ClsTexts::Handling);
    t.Field("Brakes", &M::ClsTexts::Brakes);
    t.Field("Paints", &M::ClsTexts::Paints);
    t.Field("Wheels", &M::ClsTexts::Wheels);
    t.Field("NormalColor", &M::ClsTexts::NormalColor);
    t.Field("SelectedColor", &M::ClsTexts::SelectedColor);
    t.Field("Cost", &M::ClsTexts::Cost);
  });
  tw::RegisterRecordType<M::ClsToggles>("ClsToggles", [](tw::TypeBuilder<M::ClsToggles>& t) {
    t.Field("Sfx", &M::ClsToggles::Sfx);
    t.Field("Music", &M::ClsToggles::Music);
  });
  tw::RegisterRecordType<M::ClsOtherUi>("ClsOtherUi", [](tw::TypeBuilder<M::ClsOtherUi>& t) {
    t.Field("PriceTag", &M::ClsOtherUi::PriceTag);
  });
  tw::RegisterRecordType<M::ClsUi>("ClsUi", [](tw::TypeBuilder<M::ClsUi>& t) {
    t.Field("Canvases", &M::ClsUi::Canvases);
    t.Field("Panels", &M::ClsUi::Panels);
    t.Field("Buttons", &M::ClsUi::Buttons);
    t.Field("Sliders", &M::ClsUi::Sliders);
    t.Field("Texts", &M::ClsUi::Texts);
    t.Field("Toggles", &M::ClsUi::Toggles);
    t.Field("OtherUi", &M::ClsUi::OtherUi);
  });
  // One entry of the back key's list: while Panel is open, the key presses Button.
  tw::RegisterRecordType<M::ClassBackStep>("ClassBackStep",
                                           [](tw::TypeBuilder<M::ClassBackStep>& t) {
                                             t.Field("Panel", &M::ClassBackStep::Panel);
                                             t.Field("Button", &M::ClassBackStep::Button);
                                           });
}

// The quoted names are the contract with content and UiButtonHandler, which look methods up by
// text. Renaming one compiles cleanly but breaks the buttons at run time, where the dispatcher can
// only log that the method is missing.
TW_COMPONENT(UiMainMenu) {
  t.Field("Ui", &UiMainMenu::Ui);
  t.Field("carPlatform", &UiMainMenu::carPlatform);
  t.Field("Vehicles", &UiMainMenu::Vehicles);
  t.Field("VehicleColorsParent", &UiMainMenu::VehicleColorsParent);
  t.Field("VehicleWheelsParent", &UiMainMenu::VehicleWheelsParent);
  t.Field("SelectedMenu", &UiMainMenu::SelectedMenu);
  t.Field("LoadingScript", &UiMainMenu::LoadingScript);
  t.Field("BackSteps", &UiMainMenu::BackSteps);
  // Button dispatcher targets (called with the pressed object).
  t.Method("FncBtnPress", &UiMainMenu::FncBtnPress);
  // The C++ name differs on purpose: a call by name passes just the pressed button, so the
  // one-argument form is registered under the public name.
  t.Method("UiChangeVehicleColor", &UiMainMenu::UiChangeVehicleColorOf);
  t.Method("UiChangeVehicleWheels", &UiMainMenu::UiChangeVehicleWheelsOf);
  t.Method("FncPurchaseCompleted", &UiMainMenu::FncPurchaseCompleted);
  t.Method("UiChangeControls", &UiMainMenu::UiChangeControls);
  t.Method("UiChangeQualityLevel", &UiMainMenu::UiChangeQualityLevel);
  t.Method("UiShowCanvas", &UiMainMenu::UiShowCanvas);
  // Authored UI events.
  t.Method("UiQualitySetting", &UiMainMenu::UiQualitySetting);
  t.Method("UiChangeSfxSettings", &UiMainMenu::UiChangeSfxSettingsEvent);
  t.Method("UiChangeMusicSettings", &UiMainMenu::UiChangeMusicSettingsEvent);
  t.Method("SetLevel", &UiMainMenu::SetLevel);
  // Registered through the variant that takes a generic value, so one name serves both a build
  // index and a scene name.
  t.Method("UiLoadScene", &UiMainMenu::UiLoadSceneEvent);
  t.Method("SetTrue", &UiMainMenu::SetTrue);
  t.Method("SetFalse", &UiMainMenu::SetFalse);
  t.Method("FncChangeMoneyInBank", &UiMainMenu::FncChangeMoneyInBank);
  t.Method("FncShowCarInfo", &UiMainMenu::FncShowCarInfo);
  t.Method("FncShowNextcar", &UiMainMenu::FncShowNextcar);
  t.Method("FncShowPreviouscar", &UiMainMenu::FncShowPreviouscar);
  t.Method("FncBackKey", &UiMainMenu::FncBackKey);
}

namespace {

// An unassigned or vanished panel is skipped, so a scene may leave panels out.
void Show(const tw::Ref<tw::GameObject>& o, bool on) {
  if (tw::GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

// ---- life cycle

void UiMainMenu::OnStart() {
  StartMainMenu();
  SO_MainManager* settings = SO_MainManager::Instance();
  if (!settings) {
    tw::Log::Error("{}: the settings record SO_MainManager is missing; the options stay as authored",
                   name());
  } else {
    // Goes through the same setters the buttons use, so highlight, renderer and record agree from
    // the first frame; the record merely gets its own values back.
    UiChangeControls(settings->ControlType);
    UiChangeQualityLevel(settings->QualityLevel);
    // Shown as stored; the volumes themselves are applied just below.
    if (tw::Toggle* sfx = Ui.Toggles.Sfx.get()) sfx->SetIsOn(settings->SfxVolume > 0, false);
    // A toggle knows only on and off: a stored volume of 0.4 shows as on, and 0 as off.
    if (tw::Toggle* music = Ui.Toggles.Music.get()) music->SetIsOn(settings->MusicVolume > 0, false);
  }
  // Outside the branch above, so the audio manager checks its settings even when the record is
  // missing.
  CheckAudioSettings();
  levelNumber = 0;
}

void UiMainMenu::OnPhysicsStep() {
  // Other pages skip this work; a press on Btn_VehicleSelection switches it on and leaving the
  // page switches it off.
  if (SelectedMenu == EnumMenus::VehicleSelection) FixedUpdateVehicleSelection();
}

void UiMainMenu::OnFrame() {
  if (tw::Input* in = world().service<tw::Input>(); in && in->GetKeyDown(tw::Key::Escape))
    FncBackKey();
}

void UiMainMenu::CheckAudioSettings() {
  // The scene's audio manager, found or made as its singleton base does.
  if (AudioManager* audio = AudioManager::Instance()) audio->FncCheckAudioSettings();
}

// ---- dispatch

void UiMainMenu::FncBtnPress(tw::GameObject* t) {
  // An event may pass no object; the name lookup below would then dereference null.
  if (!t) return;
  // The comparisons are exact and case-sensitive, so renaming a button object in the scene
  // silently disconnects it.
  const std::string& n = t->name();
  if (n == "Btn_VehicleSelection") {
    // The page is set first, then its enable, start and step routines are run by hand in
    // life-cycle order. The direct step fills the page at once instead of leaving it stale until
    // the next physics step. Pressing the button again repeats the whole sequence.
    SelectedMenu = EnumMenus::VehicleSelection;
    OnEnableVehicleSelection();
    StartVehicleSelection();
    FixedUpdateVehicleSelection();
  } else if (n == "Btn_LevelSelection") {
    // Only the page state changes here; the panels themselves were switched by the button's own
    // lists before this call.
    SelectedMenu = EnumMenus::LevelSelection;
  } else if (n == "Btn_MainMenu") {
    SelectedMenu = EnumMenus::MainMenu;
  } else if (n == "Btn_NextVehicle") {
    ShowNextVehicle();
  } else if (n == "Btn_PrevVehicle") {
    ShowPrevVehicle();
  } else if (n == "Btn_BuyVehicle") {
    PurchaseVehicle(carIndex);
  } else if (n == "Btn_UpgradeSpeed") {
    UpgradeSpeed();
  } else if (n == "Btn_UpgradeHandling") {
    UpgradeHandling();
  } else if (n == "Btn_UpgradeBrakes") {
    UpgradeBraking();
  } else if (n == "Btn_Paints") {
    // Paints and wheels exclude each other: the other panel is closed before this one toggles, so
    // both are never left open by these two buttons. The car details are refreshed last, after the
    // panel change.
    Show(Ui.Panels.Wheels, false);
    TogglePaintParent();
    FncShowCarInfo();
  } else if (n == "Btn_Wheels") {
    Show(Ui.Panels.Paints, false);
    ToggleWheelParent();
    FncShowCarInfo();
  } else if (n == "Btn_Reset") {
    FncShowCarInfo();
  } else if (n == "Btn_QuitYes") {
    // No save of its own: the settings holder saves when the application quits.
    world().RequestQuit();
  }
  // "Btn_RateUs", "Btn_MoreGames", "Btn_PrivacyPoliy" and the rest: their lists and events act.
}

void UiMainMenu::FncBackKey() {
  if (UiLoading* loading = LoadingScript.get(); loading && loading->gameObject()->activeInHierarchy())
    return;  // the level is on its way
  // List order is priority: the first open panel takes the key and the search ends, even if its
  // button is hidden and nothing is pressed. With Buy listed before VehicleSelection and both
  // open, only Buy's button is clicked. Panels drawn on top therefore belong earlier in the list.
  // With no panel open the key does nothing.
  for (const ClassBackStep& step : BackSteps) {
    tw::GameObject* panel = step.Panel.get();
    if (!panel || !panel->activeInHierarchy()) continue;
    tw::GameObject* button = step.Button.get();
    // Sent as Click, so a UiButtonHandler there runs its lists, delay and events just as for a
    // real press.
    if (button && button->activeInHierarchy()) button->SendMessage("Click");
    return;
  }
}

// ---- settings

void UiMainMenu::UiChangeControls(int controlsType) {
  // The order must match the ControlTypes values: 0 accelerometer, 1 buttons, 2 steering. Passing
  // 1 leaves Buttons at full opacity and the other two at half.
  tw::CanvasGroup* options[] = {Ui.Buttons.Accelerometer.get(), Ui.Buttons.Buttons.get(),
                                Ui.Buttons.SteeringWheel.get()};
  // All are dimmed first, so at most one option stays lit whichever was chosen before.
  for (tw::CanvasGroup* g : options)
    if (g) g->alpha = 0.5f;
  // The range is tested before indexing, because the number may come from stored settings or an
  // authored event.
  if (controlsType >= 0 && controlsType <= 2 && options[controlsType])
    options[controlsType]->alpha = 1.0f;
  // Stored as given, also outside the enum (then no option is highlighted).
  if (SO_MainManager* settings = SO_MainManager::Instance()) settings->FncChangeControls(controlsType);
}

// Applies the level to the renderer, highlights its button and keeps it in the settings record.
// The renderer part is skipped when no renderer service exists, so the choice is still remembered.
void UiMainMenu::UiChangeQualityLevel(int quality) {
  if (tw::Renderer* r = world().service<tw::Renderer>()) r->SetQualityLevel(quality);
  // Indexed by QualityLevels, Low 0 to Ultra 3; a new level needs its entry here and a wider range
  // check below.
  tw::CanvasGroup* options[] = {Ui.Buttons.Low.get(), Ui.Buttons.Medium.get(),
                                Ui.Buttons.High.get(), Ui.Buttons.Ultra.get()};
  for (tw::CanvasGroup* g : options)
    if (g) g->alpha = 0.5f;
  // Level 2 lights High; a number such as 4 lights nothing but is still passed to the renderer and
  // stored.
  if (quality >= 0 && quality <= 3 && options[quality]) options[quality]->alpha = 1.0f;
  if (SO_MainManager* settings = SO_MainManager::Instance()) settings->QualityLevel = quality;
}

// Unlike UiChangeQualityLevel, this writes the preference store directly and touches neither the
// option highlights nor the settings record.
void UiMainMenu::UiQualitySetting(int quality) {
  if (tw::Renderer* r = world().service<tw::Renderer>()) r->SetQualityLevel(quality);
  tw::PrefStore::Current().SetInt(Prefs::QualityLevel, quality);
}

// The switch becomes a volume of 1 or 0, so turning sound off and on again gives full volume, not
// an earlier level in between. A missing toggle counts as off.
void UiMainMenu::UiChangeSfxSettings(tw::Toggle* tgl) {
  if (SO_MainManager* settings = SO_MainManager::Instance())
    settings->UiChangeSfxSettings(tgl && tgl->isOn ? 1.0f : 0.0f);
}

// Same rule as for the effects: on is 1, off or no toggle is 0.
void UiMainMenu::UiChangeMusicSettings(tw::Toggle* tgl) {
  if (SO_MainManager* settings = SO_MainManager::Instance())
    settings->UiChangeMusicSettings(tgl && tgl->isOn ? 1.0f : 0.0f);
}

// An authored event list cannot pass the toggle itself: it is the one of that setting.
void UiMainMenu::UiChangeSfxSettingsEvent() { UiChangeSfxSettings(Ui.Toggles.Sfx.get()); }
void UiMainMenu::UiChangeMusicSettingsEvent() { UiChangeMusicSettings(Ui.Toggles.Music.get()); }

// ---- levels

void UiMainMenu::SetLevel(int number) { levelNumber = number; }

// Loads by build index behind the loading screen. Without one the level still starts, only with no
// progress shown, so a missing reference costs the screen and not the game.
void UiMainMenu::UiLoadScene(int sceneId) {
  UiLoading* loading = LoadingScript.get();
  if (!loading) {
    tw::Log::Error("{}: the garage has no loading screen; build index {} loads at once", name(),
                   sceneId);
    world().LoadScene(sceneId);
    // Needed because loading is null from here on.
    return;
  }
  loading->UiLoadScene(sceneId, true, true);
}

// The same fallback for a scene given by name; overload resolution picks this form for text.
void UiMainMenu::UiLoadScene(const std::string& sceneName) {
  UiLoading* loading = LoadingScript.get();
  if (!loading) {
    tw::Log::Error("{}: the garage has no loading screen; {} loads at once", name(), sceneName);
    world().LoadScene(sceneName);
    return;
  }
  loading->UiLoad(sceneName);
}

// The value's type decides, not its content: the integer 3 loads build index 3, while the text "3"
// looks for a scene of that name. Any other type, such as a float, is logged and loads nothing.
void UiMainMenu::UiLoadSceneEvent(const tw::Value& scene) {
  if (const int* index = std::get_if<int>(&scene))
    UiLoadScene(*index);
  else if (const std::string* sceneName = std::get_if<std::string>(&scene))
    UiLoadScene(*sceneName);
  else
    tw::Log::Error("{}: UiLoadScene needs a build index or a scene name", name());
}

// Lets an authored event show an object without code of its own; an empty argument is ignored.
void UiMainMenu::SetTrue(tw::GameObject* target) {
  if (target) target->SetActive(true);
}

void UiMainMenu::SetFalse(tw::GameObject* target) {
  if (target) target->SetActive(false);
}

// UiButtonHandler calls this by name after the button's function whenever its TargetCanvas is not
// empty, so the method stays registered although its body is empty.
void UiMainMenu::UiShowCanvas(const std::string&) {
  // The garage has one canvas; buttons that name one still call here.
}
