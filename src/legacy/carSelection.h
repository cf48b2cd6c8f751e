// The legacy garage's car selection: the showroom car with its stats (3D texts and stat bars drawn
// over the screen), its price, paints, wheel sets and upgrades, the car change handed back and forth
// with the showroom platform, and the buttons of the page, hit by rays from the menu camera
// (carSelection.cpp); paints and wheel sets on the showroom cars (carSelectionPaint.cpp); the stat
// bars (carSelectionBars.cpp).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "legacy/MenuRay.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"
#include "shared/carSelectionState.h"

namespace tw {
class Camera;
}

class carSelection : public tw::Component {
 public:
  // The paints of every car, in swatch order, and the number of wheel sets.
  static constexpr std::array<const char*, 9> kColours = {"Red",   "Yellow", "Purple", "Green", "Black",
                                                          "White", "Orange", "Pink",   "Blue"};
  static constexpr const char* kFirstPaint = "Orange";  // owned from the first run
  static constexpr int kWheelSets = 6;
  static constexpr int kFirstOwnedWheelSet = 2;  // set 1 is always available, set 2 owned at first
  static constexpr int kPaintPrice = 2000, kWheelsPrice = 2000;
  static constexpr int kMaxUpgrades = 3;  // at this count a stat's upgrade button goes
  // Stat values assumed when a car's key is missing, for the texts and bars.
  static constexpr int kDefaultSpeed = 25, kDefaultHandling = 15, kDefaultBrakes = 15;
  // The chosen swatch and wheel button stand out.
  static inline const tw::Vec2 kSwatchScale{15, 7.5f}, kChosenSwatchScale{16, 8.5f};
  static constexpr float kWheelButtonScale = 2.5f, kChosenWheelButtonScale = 3.0f;
  // The open panel's title.
  static constexpr tw::Color kOpenTitle{115 / 255.0f, 201 / 255.0f, 0, 1};

  // ---- authored (objects, renderers and the camera belong to the scene; textures to the store)
  tw::Ref<tw::Camera> uiCamera;
  std::vector<tw::Ref<tw::GameObject>> cars;  // the menu's car list: the catalogue's cars in order
  tw::Ref<tw::GameObject> carPlatform;        // its world height gates car changes
  std::vector<tw::Ref<tw::Texture>> buttonTexture;  // [0] released, [1] pressed
  tw::Ref<tw::GameObject> backButton, resetButton, playButton, buyButton;
  tw::Ref<tw::GameObject> nextArrow, previousArrow;
  tw::Ref<tw::GameObject> paintButton, wheelsButton, paintPanel, wheelsPanel;
  ClsTextMesh paintTitle, wheelsTitle;
  tw::Ref<tw::GameObject> upgradeSpeedButton, upgradeHandlingButton, upgradeBrakesButton;
  ClsTextMesh speedText, handlingText, brakesText, priceText;
  tw::Ref<tw::GameObject> priceTag;
  std::vector<tw::Ref<tw::GameObject>> swatches, paintPriceTags;  // in kColours order
  std::vector<tw::Ref<tw::GameObject>> wheelButtons, wheelPriceTags;  // sets 1 to kWheelSets
  tw::Ref<tw::GameObject> InAPPMenu;           // the panel that leads to more coins
  tw::Ref<tw::GameObject> buyPopUpObj;         // the purchase pop-up
  tw::Ref<tw::GameObject> levelSelectionMenu;  // where "play" leads
  tw::Ref<tw::GameObject> menuObj;             // the main menu, where "back" leads
  // Stat bars: position (screen width / widthFactor, screen height / heightFactor), size (screen
  // width / widthScaleFactor, screen height / heightScaleFactor), pixels.
  tw::Ref<tw::Texture> emptyTex, fullTex;
  float widthFactor = 30, heightFactor = 4, widthScaleFactor = 5, heightScaleFactor = 40;

  // ---- run-time
  float speedBar = 0, handlingBar = 0, brakesBar = 0;  // fill fractions of the bars
  tw::Ref<tw::GameObject> carWheels;                   // the shown car's wheel set

  static inline int& carIndex = shared::carSelection.carIndex;
  static inline std::string& carTransformName = shared::carSelection.carTransformName;
  static inline bool& canRenderGUI = shared::carSelection.canRenderGUI;
  // The live car selection (cleared when it goes).
  static inline tw::Ref<carSelection> Static;

  // ---- life cycle
  void OnCreated() override;
  void OnEnabled() override;
  void OnStart() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;
  void OnDestroyed() override;

  // ---- the page
  // The pointer went down / came up at screen pixel p (top-left origin).
  void PressAt(tw::Vec2 p);
  void ReleaseAt(tw::Vec2 p);
  // The action of the button named `n` (a collider name); false for names not of this page.
  bool Act(const std::string& n);
  // Shows the shown car's stats, price, buttons and paint (and remembers the car shown).
  void showcarINFO();
  // The platform is down: the next / previous car (with wrap-around) takes the platform.
  void showNextcar();
  void showPreviouscar();
  // The paint `colour` ("Red") on the shown car; the swatches and price tags follow.
  void UpdateCarColor(const std::string& colour);
  // The wheel set `wheelSetName` ("Pebble_WS_3") on the shown car, its button `wheelButtonName`
  // chosen; the price tags follow.
  void UpdateCarWheels(const std::string& wheelSetName, const std::string& wheelButtonName);
  void RefreshPaintPriceTags();
  void RefreshWheelPriceTags();
  // The shown car's object and its name ("" without one).
  tw::GameObject* ShownCar() const;
  std::string ShownCarName() const;
  bool ShownCarOwned() const;
  float PlatformHeight() const;

  // ---- rules
  // The coins an upgrade of `stat` ("Speed", "Handling" or "Brakes") costs from value v.
  static int UpgradeCost(std::string_view stat, int v);
  // The stored value of a stat; `fallback` for a missing key.
  static int StoredStat(int car, std::string_view stat, int fallback);
  // The price text of a car that is not owned: the coins it costs, grouped in thousands.
  static std::string PriceText(int price);
  // The car's price in the vehicle catalogue (same index); -1 (logged) when there is none.
  static int CatalogueCarPrice(int car);
  // Writes a stat the catalogue also holds: the catalogue's car of that index and name keeps it
  // too, so the catalogue's save does not put the old value back.
  static void MirrorStat(int car, const std::string& carName, std::string_view stat, int value);
  // The "selectedCarIndex" of the save, kept inside a list of `count` cars.
  static int StoredCarIndex(int count);

  // ---- the showroom cars (also used by the main menu)
  // The car's stored paint on its body.
  static void ApplyPaint(tw::GameObject* car, int index);
  // Replaces the car's mounted wheel set with the wheel template "CarWheelsMenu/<car>/<set>";
  // returns the new set (null, logged, when the template is missing).
  static tw::GameObject* MountWheels(tw::GameObject* car, int index, const std::string& wheelSetName);

  // ---- stat bars
  // The rectangle of stat bar `row` (0 speed, 1 handling, 2 brakes) on a screen of that size.
  tw::Rect BarRect(tw::Vec2 screen, int row) const;
  void DrawBars();

 private:
  void OpenPopUp(const char* type, int cost);
  void OpenCoinsPanel();
  void AllButtonsReleased();
  void TogglePanel(bool paint);
  void ClosePanel(const tw::Ref<tw::GameObject>& panel, const tw::Ref<tw::GameObject>& button,
                  const ClsTextMesh& title);
  void StartCarChange(bool next);
  void SwapCar(int index);
  void StartUpgrade(const char* stat);
  void HighlightChoices();
  int Coins() const;
  int speedStat_ = kDefaultSpeed, handlingStat_ = kDefaultHandling, brakesStat_ = kDefaultBrakes;
  bool owned_ = false;  // the shown car is owned, as the details last showed
  int nextHandler_ = 0, previousHandler_ = 0;
  bool warnedCamera_ = false;
};
