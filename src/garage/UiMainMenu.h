// The canvas garage's controller: the garage start, the button-name dispatch, the settings
// options and the start of a level (UiMainMenu.cpp); the vehicle-selection page with its stat
// bars and the car change handed back and forth with the showroom platform
// (UiMainMenuSelection.cpp); the cash, the sales and their confirmation (UiMainMenuShop.cpp);
// paints and wheel sets (UiMainMenuPaint.cpp); the headless-run hooks (UiMainMenuSim.cpp).
#pragma once

#include <string>
#include <vector>

#include "garage/ClassCanvas.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "shared/UiMainMenuState.h"
#include "shared/menuCarWheelsState.h"

namespace tw {
class Text;
class Image;
class CanvasGroup;
class Toggle;
}  // namespace tw
class UiLoading;
class UiVehicleColor;
class UiVehicleWheel;
struct ClassCars;

enum class EnumMenus { MainMenu = 0, VehicleSelection = 1, LevelSelection = 2 };
enum class ItemTypes { None = 0, Car = 1, Paint = 2, Wheels = 3, Upgrade = 4 };
enum class UpgradeTypes { None = 0, Speed = 1, Handling = 2, Brakes = 3 };

class UiMainMenu : public tw::Component {
 public:
  // ---- grouped UI references (authored; objects of the scene)
  struct ClsPanels {
    tw::Ref<tw::GameObject> MainMenu, VehicleSelection, LevelSelection, Settings, Quit, Buy,
        FreeCash, Paints, Wheels;
  };
  struct ClsButtons {
    tw::Ref<tw::GameObject> VehicleSelection, LevelSelection, Buy, NextVehicle, PrevVehicle,
        Paints, Wheels, UpgradeSpeed, UpgradeHandling, UpgradeBraking;
    // The option buttons: the chosen one at full opacity, the others of its group dimmed.
    tw::Ref<tw::CanvasGroup> Accelerometer, Buttons, SteeringWheel, Low, Medium, High, Ultra;
  };
  struct ClsSliders {
    tw::Ref<tw::Image> Speed, Handling, Braking;  // filled images, 0..1
  };
  struct ClsTexts {
    tw::Ref<tw::Text> MoneyInBank, Price, Speed, Handling, Brakes, Paints, Wheels;
    tw::Color NormalColor = tw::Color::White();    // the Paints / Wheels tab labels
    tw::Color SelectedColor = tw::Color::White();  // the open tab's label
    tw::Ref<tw::Text> Cost;                        // the purchase pop-up's cost
  };
  struct ClsToggles {
    tw::Ref<tw::Toggle> Sfx, Music;
  };
  struct ClsOtherUi {
    tw::Ref<tw::GameObject> PriceTag;  // shown while the shown car is not owned
  };
  struct ClsUi {
    std::vector<ClassCanvas> Canvases;  // not used by this controller
    ClsPanels Panels;
    ClsButtons Buttons;
    ClsSliders Sliders;
    ClsTexts Texts;
    ClsToggles Toggles;
    ClsOtherUi OtherUi;
  };
  // One step of the back key: while `Panel` is shown, Escape clicks `Button` as a player would.
  struct ClassBackStep {
    tw::Ref<tw::GameObject> Panel;
    tw::Ref<tw::GameObject> Button;
  };

  // ---- authored and run-time fields, in the design's order
  ClsUi Ui;
  tw::Ref<tw::GameObject> carPlatform;  // its world height gates car changes
  static inline int& carIndex = shared::UiMainMenu.carIndex;  // the car shown
  int moneyInBank = 0;                                         // the cash as shown
  std::vector<tw::Ref<tw::GameObject>> Vehicles;  // one showroom car per catalogue entry
  tw::Ref<tw::GameObject> selectedCarWheels;      // the wheel set last mounted or looked up
  tw::Ref<tw::GameObject> VehicleColorsParent, VehicleWheelsParent;  // the button rows
  std::vector<tw::Ref<UiVehicleColor>> VehicleColors;                // in child order
  std::vector<tw::Ref<UiVehicleWheel>> VehicleWheels;
  tw::Vec2 btnColorOrgScale{1, 1}, btnWheelOrgScale{1, 1};
  EnumMenus SelectedMenu = EnumMenus::MainMenu;
  tw::Ref<UiLoading> LoadingScript;
  static inline int& levelNumber = shared::UiMainMenu.levelNumber;  // 0 after every garage start
  int selectedColorId = 0, selectedWheelsId = 0;                    // highlighted buttons
  static inline int& transactionCost = shared::UiMainMenu.transactionCost;
  int paintId = 0, wheelsId = 0;  // waiting for confirmation
  ItemTypes ItemType = ItemTypes::None;
  UpgradeTypes UpgradeType = UpgradeTypes::None;
  // The back key's steps, first match wins (top-most pop-up first, the main page last).
  std::vector<ClassBackStep> BackSteps;

  // ---- life cycle
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;

  // ---- menu (dispatch, settings, levels)
  void FncBtnPress(tw::GameObject* t);
  void UiChangeControls(int controlsType);
  void UiChangeQualityLevel(int quality);
  void UiQualitySetting(int quality);
  void UiChangeSfxSettings(tw::Toggle* tgl);
  void UiChangeMusicSettings(tw::Toggle* tgl);
  void SetLevel(int number);
  void UiLoadScene(int sceneId);
  void UiLoadScene(const std::string& sceneName);
  void SetTrue(tw::GameObject* target);
  void SetFalse(tw::GameObject* target);
  void UiShowCanvas(const std::string& canvasName);
  // Escape: one page back (see BackSteps); nothing while the loading screen is up.
  void FncBackKey();

  // ---- vehicle selection
  void StartMainMenu();
  void OnEnableVehicleSelection();
  void StartVehicleSelection();
  void FixedUpdateVehicleSelection();
  void ShowNextVehicle();
  void ShowPrevVehicle();
  void FncShowNextcar();
  void FncShowPreviouscar();
  void FncShowCarInfo();
  void VehicleIsOwned(bool isOn);
  void HideAllVehicles();
  void ShowPaintAndWheelsButtons_AfterCarSelect();
  void GetUiVehicleColorScripts();
  void GetUiVehicleWheelsScripts();

  // ---- cash, sales and upgrades
  void FncChangeMoneyInBank(int val);
  void PurchaseVehicle(int vehicleId);
  void UpgradeSpeed();
  void UpgradeHandling();
  void UpgradeBraking();
  void OnEnableBuyPopup();
  void FncPurchaseCompleted(tw::GameObject* t);
  void UpdateCarStats();
  void ClearVariables();
  // The price of raising a stat from level `v`: speed from v × v / 25, handling and brakes from v
  // up to 20 and from v × v / 25 above; then (base × 60 / 500) × 500, all whole-number divisions.
  static int UpgradeCost(UpgradeTypes stat, int v);

  // ---- paints and wheel sets
  // `colorId` / `wheelId` are not used: the button's sibling index is the item.
  void UiChangeVehicleColor(tw::GameObject* t, int colorId);
  void UiChangeVehicleWheels(tw::GameObject* t, int wheelId);
  void UpdateCarColor(int btnColorId);
  void UpdateCarWheels(int wheelId);
  void ApplySelectedCarColor();
  void ApplySelectedCarWheels(int carId);
  void GetVehicleButtonColors();
  void GetVehicleButtonWheels();
  void ShowHidePaintPriceTags();
  void ShowHideWheelsPriceTags();
  void TogglePaintParent();
  void ToggleWheelParent();

  // The catalogue entry of the shown car, or nullptr when carIndex is outside the catalogue or
  // the showroom (logged once); the showroom car shown.
  ClassCars* ShownCar();
  tw::GameObject* ShownVehicle() const;
  // The world height of the platform (0 without one).
  float PlatformHeight() const;

  // Forms called by name (the registry's calls take at most one argument): the dispatcher's
  // paint and wheel buttons pass (button, 0); the toggles' events act on their own toggle; a level
  // button passes a build index or a scene name.
  void UiChangeVehicleColorOf(tw::GameObject* t) { UiChangeVehicleColor(t, 0); }
  void UiChangeVehicleWheelsOf(tw::GameObject* t) { UiChangeVehicleWheels(t, 0); }
  void UiChangeSfxSettingsEvent();
  void UiChangeMusicSettingsEvent();
  void UiLoadSceneEvent(const tw::Value& scene);

 private:
  // The bank after adding `val` (held to the int range); writes it, together with the item's
  // key when one is given, and shows it.
  void ChangeMoneyInBank(int val, const std::string& itemKey, int itemValue);
  void ShowRow(const std::vector<tw::GameObject*>& buttons, int highlighted, tw::Vec2 orgScale);
  void StartUpgrade(UpgradeTypes stat, int level);
  void CheckAudioSettings();
  bool warnedCatalogue_ = false;
};

// The showroom's wheel holders: the wheel-set instance mounted on each showroom car.
class menuCarWheels {
 public:
  static inline auto& eachCarCurrentWheels = shared::menuCarWheels.eachCarCurrentWheels;
};
