// A small garage built in code: a catalogue of three cars (Alpha owned, Beta and Gamma for sale),
// each with paints and wheel sets, their showroom cars on a platform, and the garage controller
// with every page, button, text, bar and option it refers to. Steps run at 0.02 s.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GarageTestSupport.h"
#include "garage/ShowroomPlatformRotate.h"
#include "garage/UiMainMenu.h"
#include "garage/UiVehicleColor.h"
#include "garage/UiVehicleWheel.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "shared/ClassWideState.h"
#include "state/SO_PlayerVehicles.h"

namespace garage_test {

// Builds catalogue and scene in memory and offers helpers that play the garage as a user would.
// The catalogue comes first, because the scene's cars wear its materials; catalogue entries,
// showroom cars and buttons are all made in the same index order. Nothing in the garage starts
// until the first step, so a test can still change the catalogue, the preferences or the
// references before it. After that, a test enters the selection page, presses buttons by name and
// waits for the platform to come to rest.
class GarageFixture : public GarageTest {
 protected:
  static constexpr int kCars = 3;
  // Used for the catalogue templates, the showroom objects and the prefixes of material and wheel
  // set names, so a car carries the same name everywhere.
  static inline const char* kNames[kCars] = {"Alpha", "Beta", "Gamma"};
  static inline const char* kPaints[3] = {"Red", "Blue", "Green"};

  void SetUp() override {
    GarageTest::SetUp();
    BuildCatalogue();
    SO_PlayerVehicles::SetInstance(&cars);
    BuildScene();
  }
  void TearDown() override {
    // The world goes first, while the catalogue is still the current instance and the materials
    // its renderers point to still exist. The fixture's own members are destroyed before those of
    // the base class, so leaving this to the base would be too late. The instance is then reset
    // because it points at a member of this fixture.
    world.Shutdown();
    SO_PlayerVehicles::ResetInstance();
    GarageTest::TearDown();
  }

  // ---- the catalogue
  void BuildCatalogue() {
    for (int i = 0; i < kCars; ++i) {
      // Made directly and not through the world, so the templates are not part of the scene and a
      // search by name finds the showroom cars.
      templates.push_back(std::make_unique<tw::GameObject>(nullptr, kNames[i]));
      auto paints = std::make_unique<SO_Colors>();
      for (int p = 0; p < 3; ++p) {
        auto m = std::make_unique<tw::Material>(std::string(kNames[i]) + "_" + kPaints[p]);
        // The entry keeps a raw pointer, taken before the move below empties m; the material
        // itself stays where it is. The amounts are 0, 2000 and 4000, and only the first paint
        // gets true.
        paints->ClsColors.push_back({kPaints[p], tw::Color(p == 0, 0, p == 1, 1), m.get(),
                                     p == 0 ? 0 : 2000 * p, p == 0});
        materials.push_back(std::move(m));
      }
      auto sets = std::make_unique<SO_Wheels>();
      for (int w = 0; w < 2; ++w) {
        auto set = std::make_unique<tw::GameObject>(nullptr, std::string(kNames[i]) + "_WS_" +
                                                                 std::to_string(w + 1));
        // The sets sit at heights 0.1 and 0.2, so a test can tell from the position which one was
        // used.
        set->transform().SetLocalPosition({0, 0.1f * (w + 1), 0});
        auto front = std::make_unique<tw::GameObject>(nullptr, "LeftFrontWheelParent");
        front->transform().SetParent(&set->transform(), false);
        auto back = std::make_unique<tw::GameObject>(nullptr, "LeftBackWheel");
        back->transform().SetParent(&set->transform(), false);
        // The first set costs 0 and gets true, the second costs 3000 and gets false. The entry
        // does not own the set: wheelTemplates keeps it and both its parts alive.
        sets->ClsWheels.push_back({set->name(), set.get(), nullptr, w == 0 ? 0 : 3000, w == 0});
        wheelTemplates.push_back(std::move(set));
        wheelTemplates.push_back(std::move(front));
        wheelTemplates.push_back(std::move(back));
      }
      ClassCars car;
      // The template pushed at the top of this pass is the last one, so back() is this car's.
      car.PlayerCar = templates.back().get();
      car.SO_VehicleColors = paints.get();
      car.SO_VehicleWheels = sets.get();
      car.MinSpeed = 25;
      // Each current value starts at its minimum, here 25 of 100, which leaves the whole range for
      // upgrades.
      car.CurSpeed = 25;
      car.MaxSpeed = 100;
      car.MinHandling = 20;
      car.CurHandling = 20;
      car.MaxHandling = 90;
      car.MinBraking = 15;
      car.CurBraking = 15;
      car.MaxBraking = 95;
      // Only Alpha is unlocked; the prices are 10000, 20000 and 30000.
      car.Unlocked = i == 0;
      car.Price = 10000 * (i + 1);
      // The car is copied with its raw pointers, which stay valid because moving the two owners
      // below does not move what they own.
      cars.ClsCars.push_back(car);
      colours.push_back(std::move(paints));
      wheels.push_back(std::move(sets));
    }
  }

  // ---- the scene
  tw::GameObject* Object(const std::string& name, tw::GameObject* parent, bool active = true) {
    // Without a parent the object becomes a root of the world. The flag sets only the object's own
    // state, so an active child of a hidden page is still not shown.
    tw::GameObject* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }
  tw::Text* TextOn(const std::string& name, tw::GameObject* parent) {
    return Object(name, parent)->AddComponent<tw::Text>();
  }

  void BuildScene() {
    platform = Object("Platform", nullptr);
    platform->transform().SetPosition({0, 14.26f, 0});
    platform->transform().SetEulerAngles({0, 4.8f, 0});
    rotate = platform->AddComponent<ShowroomPlatformRotate>();
    rotate->target = platform;
    glass = std::make_unique<tw::Material>("Glass");
    for (int i = 0; i < kCars; ++i) {
      // The cars start hidden, leaving it to the garage to show one.
      tw::GameObject* car = Object(kNames[i], platform, false);
      tw::GameObject* bodyParent = Object("CarBody", car);
      tw::GameObject* body = Object("body", bodyParent);
      auto* r = body->AddComponent<tw::MeshRenderer>();
      // The catalogue adds three materials per car, so i * 3 is the car's first paint: index 3 is
      // Beta's red. The shared glass takes the second slot, so a repaint that touched it would
      // show.
      r->materials = {materials[static_cast<size_t>(i * 3)].get(), glass.get()};
      vehicles.push_back(car);
    }
    canvas = Object("Canvas", nullptr);
    canvas->AddComponent<tw::Canvas>();
    tw::GameObject* main = Object("MainPage", canvas);
    // Hidden until EnterSelection, and with it the two panels, the buttons, the bars and most
    // texts created below it.
    tw::GameObject* selection = Object("SelectionPage", canvas, false);
    paintsPanel = Object("PaintsPanel", selection, false);
    wheelsPanel = Object("WheelsPanel", selection, false);
    paintRow = Object("PaintRow", paintsPanel);
    wheelRow = Object("WheelRow", wheelsPanel);
    // Three buttons for three paints, added in catalogue order, so paintButtons[p] and the p-th
    // child of the row stand for the same paint.
    for (int p = 0; p < 3; ++p) {
      tw::GameObject* b = Object("Btn_Paint" + std::to_string(p + 1), paintRow);
      auto* c = b->AddComponent<UiVehicleColor>();
      c->ImgColor = Object("Swatch", b)->AddComponent<tw::Image>();
      c->PriceTag = Object("PriceTag", b, false);
      paintButtons.push_back(c);
    }
    for (int w = 0; w < 2; ++w) {
      tw::GameObject* b = Object("Btn_Wheel" + std::to_string(w + 1), wheelRow);
      auto* c = b->AddComponent<UiVehicleWheel>();
      c->ImgWheel = Object("Picture", b)->AddComponent<tw::Image>();
      c->PriceTag = Object("PriceTag", b, false);
      wheelButtons.push_back(c);
    }
    // The component is added before its references are filled in. That works because they are all
    // set by the end of this function, before the first step.
    garage = canvas->AddComponent<UiMainMenu>();
    UiMainMenu::ClsUi& ui = garage->Ui;
    ui.Panels.MainMenu = main;
    ui.Panels.VehicleSelection = selection;
    ui.Panels.LevelSelection = Object("LevelPage", canvas, false);
    ui.Panels.Settings = Object("SettingsPage", canvas, false);
    ui.Panels.Quit = Object("QuitPanel", canvas, false);
    ui.Panels.Buy = Object("BuyPanel", canvas, false);
    ui.Panels.FreeCash = Object("FreeCashPanel", canvas, false);
    ui.Panels.Paints = paintsPanel;
    ui.Panels.Wheels = wheelsPanel;
    ui.Buttons.VehicleSelection = Object("Btn_VehicleSelection", main);
    ui.Buttons.LevelSelection = Object("Btn_LevelSelection", selection);
    ui.Buttons.Buy = Object("Btn_BuyVehicle", selection);
    ui.Buttons.NextVehicle = Object("Btn_NextVehicle", selection);
    ui.Buttons.PrevVehicle = Object("Btn_PrevVehicle", selection);
    tabs = Object("Tabs", selection);
    ui.Buttons.Paints = Object("Btn_Paints", tabs);
    ui.Buttons.Wheels = tabs;
    ui.Buttons.UpgradeSpeed = Object("Btn_UpgradeSpeed", selection);
    ui.Buttons.UpgradeHandling = Object("Btn_UpgradeHandling", selection);
    ui.Buttons.UpgradeBraking = Object("Btn_UpgradeBrakes", selection);
    // Pairs each member with a name by position, so both lists must keep the same order and the
    // loop's 7 must match their length. For g = 3 the new group is stored in low and its object is
    // named Btn_Low.
    tw::CanvasGroup** groups[] = {&accelerometer, &buttons, &steering, &low, &medium, &high, &ultra};
    const char* groupNames[] = {"Btn_Accelerometer", "Btn_Buttons", "Btn_SteeringWheel", "Btn_Low",
                                "Btn_Medium", "Btn_High", "Btn_Ultra"};
    for (int g = 0; g < 7; ++g)
      *groups[g] = Object(groupNames[g], ui.Panels.Settings.get())->AddComponent<tw::CanvasGroup>();
    ui.Buttons.Accelerometer = accelerometer;
    ui.Buttons.Buttons = buttons;
    ui.Buttons.SteeringWheel = steering;
    ui.Buttons.Low = low;
    ui.Buttons.Medium = medium;
    ui.Buttons.High = high;
    ui.Buttons.Ultra = ultra;
    speedBar = Object("SpeedBar", selection)->AddComponent<tw::Image>();
    handlingBar = Object("HandlingBar", selection)->AddComponent<tw::Image>();
    brakingBar = Object("BrakingBar", selection)->AddComponent<tw::Image>();
    for (tw::Image* bar : {speedBar, handlingBar, brakingBar}) {
      bar->type = tw::ImageType::Filled;
      // Starting empty, so any fill seen later was set by the garage.
      bar->fillAmount = 0;
    }
    ui.Sliders.Speed = speedBar;
    ui.Sliders.Handling = handlingBar;
    ui.Sliders.Braking = brakingBar;
    ui.Texts.MoneyInBank = TextOn("Txt_MoneyInBank", canvas);
    ui.Texts.Price = TextOn("Txt_Price", selection);
    ui.Texts.Speed = TextOn("Txt_Speed", selection);
    ui.Texts.Handling = TextOn("Txt_Handling", selection);
    ui.Texts.Brakes = TextOn("Txt_Brakes", selection);
    ui.Texts.Paints = TextOn("Txt_PaintsTab", ui.Buttons.Paints.get());
    ui.Texts.Wheels = TextOn("Txt_WheelsTab", tabs);
    ui.Texts.NormalColor = tw::Color(1, 1, 1, 1);
    ui.Texts.SelectedColor = tw::Color(1, 0.8f, 0.2f, 1);
    ui.Texts.Cost = TextOn("Txt_Cost", ui.Panels.Buy.get());
    sfx = Object("Tgl_Sfx", ui.Panels.Settings.get())->AddComponent<tw::Toggle>();
    music = Object("Tgl_Music", ui.Panels.Settings.get())->AddComponent<tw::Toggle>();
    ui.Toggles.Sfx = sfx;
    ui.Toggles.Music = music;
    ui.OtherUi.PriceTag = Object("PriceTag", selection, false);
    garage->carPlatform = platform;
    // Same order as the catalogue, so one index serves for a car's entry and its showroom object.
    for (tw::GameObject* v : vehicles) garage->Vehicles.emplace_back(v);
    garage->VehicleColorsParent = paintRow;
    garage->VehicleWheelsParent = wheelRow;
  }

  // The garage's start (its first frame), then the selection page as its button enters it.
  void Start() { Step(); }
  void EnterSelection() {
    // The pages are swapped by hand, since Press only tells the garage which button it was and
    // does not run the button's own page switch. The page is already visible when the garage
    // handles the press.
    ui().Panels.MainMenu->SetActive(false);
    ui().Panels.VehicleSelection->SetActive(true);
    Press("Btn_VehicleSelection");
  }
  // The garage's dispatch for a button of that name (a fresh object, only its name counts).
  void Press(const std::string& name) {
    tw::GameObject* b = world.Find(name);
    // An object created here stays in the world as a root, so it counts in later searches for that
    // name.
    if (!b) b = world.CreateObject(name);
    garage->FncBtnPress(b);
  }
  void Buy(const std::string& yesOrNo = "Btn_BuyYes") {
    // The answer is carried by the object's name alone, so a refusal is tested by passing another
    // name. Each call adds a new object.
    garage->FncPurchaseCompleted(world.CreateObject(yesOrNo));
  }
  // Physics steps until the platform rests (at most 600).
  int WaitForPlatform() {
    int steps = 0;
    // Both flags are static and belong to the platform class, not to this platform. A return of 0
    // means that it was at rest already; 600, or 12 s, means that the cap was reached, so a test
    // should check the count.
    while ((ShowroomPlatformRotate::goDown || ShowroomPlatformRotate::ComeUp) && steps < 600) {
      Step();
      ++steps;
    }
    return steps;
  }
  // False for an empty reference and for an active object under a hidden parent, so it tells what
  // is really on screen.
  bool Shown(const tw::Ref<tw::GameObject>& o) const { return o && o->activeInHierarchy(); }
  UiMainMenu::ClsUi& ui() { return garage->Ui; }
  void SetBank(int cash) {
    // The saved amount and the garage's own copy are set together; changing one alone would let a
    // purchase and the saved bank disagree.
    prefs.SetInt("MoneyInBank", cash);
    garage->moneyInBank = cash;
  }

  // Holds raw pointers into the lists below, which own the templates, paints, wheel sets and
  // materials and must stay filled for as long as the catalogue is used.
  SO_PlayerVehicles cars;
  std::vector<std::unique_ptr<tw::GameObject>> templates, wheelTemplates;
  std::vector<std::unique_ptr<tw::Material>> materials;
  std::unique_ptr<tw::Material> glass;
  std::vector<std::unique_ptr<SO_Colors>> colours;
  std::vector<std::unique_ptr<SO_Wheels>> wheels;

  tw::GameObject* platform = nullptr;
  ShowroomPlatformRotate* rotate = nullptr;
  std::vector<tw::GameObject*> vehicles;
  tw::GameObject *canvas = nullptr, *paintsPanel = nullptr, *wheelsPanel = nullptr,
                 *paintRow = nullptr, *wheelRow = nullptr, *tabs = nullptr;
  std::vector<UiVehicleColor*> paintButtons;
  std::vector<UiVehicleWheel*> wheelButtons;
  tw::CanvasGroup *accelerometer = nullptr, *buttons = nullptr, *steering = nullptr, *low = nullptr,
                  *medium = nullptr, *high = nullptr, *ultra = nullptr;
  tw::Image *speedBar = nullptr, *handlingBar = nullptr, *brakingBar = nullptr;
  tw::Toggle *sfx = nullptr, *music = nullptr;
  UiMainMenu* garage = nullptr;
};

}  // namespace garage_test
