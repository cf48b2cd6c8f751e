// The garage set-up and the vehicle-selection page: the car shown, its stat bars and texts, its
// ownership, and the two-step car change with the showroom platform (the garage accepts next and
// previous only while the platform stands above 11 and swaps the car only once it is below 10.3).
#include <algorithm>

#include "garage/UiMainMenu.h"
#include "garage/UiVehicleColor.h"
#include "garage/UiVehicleWheel.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shared/ShowroomPlatformRotateState.h"
#include "state/Prefs.h"
#include "state/SO_PlayerVehicles.h"

namespace {

constexpr float kAcceptChangeAbove = 11.0f;  // next / previous only while the platform is up
constexpr float kSwapBelow = 10.3f;          // the car is swapped only while it is down

void Show(const tw::Ref<tw::GameObject>& o, bool on) {
  if (tw::GameObject* g = o.get()) g->SetActive(on);
}
bool Shown(const tw::Ref<tw::GameObject>& o) {
  tw::GameObject* g = o.get();
  return g && g->activeInHierarchy();
}
void Write(const tw::Ref<tw::Text>& t, const std::string& s) {
  if (tw::Text* text = t.get()) text->text = s;
}
void Recolour(const tw::Ref<tw::Text>& t, const tw::Color& c) {
  if (tw::Text* text = t.get()) text->color = c;
}
// Linear interpolation with the factor clamped to [0, 1].
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

ClassCars* UiMainMenu::ShownCar() {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  const int count = cars ? static_cast<int>(cars->ClsCars.size()) : 0;
  if (carIndex >= 0 && carIndex < count && carIndex < static_cast<int>(Vehicles.size()))
    return &cars->ClsCars[static_cast<size_t>(carIndex)];
  if (!warnedCatalogue_) {
    warnedCatalogue_ = true;
    tw::Log::Error("{}: car {} is outside the catalogue ({} cars) or the showroom ({} cars)", name(),
                   carIndex, count, Vehicles.size());
  }
  return nullptr;
}

tw::GameObject* UiMainMenu::ShownVehicle() const {
  if (carIndex < 0 || carIndex >= static_cast<int>(Vehicles.size())) return nullptr;
  return Vehicles[static_cast<size_t>(carIndex)].get();
}

float UiMainMenu::PlatformHeight() const {
  tw::GameObject* p = carPlatform.get();
  return p ? p->transform().position().y : 0.0f;
}

void UiMainMenu::StartMainMenu() {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  if (!cars) {
    tw::Log::Error("{}: the vehicle catalogue SO_PlayerVehicles is missing; the garage is empty",
                   name());
    return;
  }
  if (cars->ClsCars.size() != Vehicles.size())
    tw::Log::Error("{}: the catalogue has {} cars but the showroom {}", name(), cars->ClsCars.size(),
                   Vehicles.size());
  // 1. The selected car (the catalogue's load keeps its index in range).
  carIndex = cars->CurVehicleId;
  if (ClassCars* car = ShownCar()) {
    if (SO_Colors* c = car->SO_VehicleColors.get()) selectedColorId = c->CurColorId;
    if (SO_Wheels* w = car->SO_VehicleWheels.get()) selectedWheelsId = w->CurWheelsId;
  }
  // 2. The cash, written back and shown.
  moneyInBank = tw::PrefStore::Current().GetInt(Prefs::MoneyInBank, 0);
  FncChangeMoneyInBank(0);
  // 3, 4. The button rows and their normal scale.
  GetUiVehicleColorScripts();
  GetUiVehicleWheelsScripts();
  if (!VehicleColors.empty() && VehicleColors[0]) {
    const tw::Vec3 s = VehicleColors[0]->transform().localScale();
    btnColorOrgScale = {s.x, s.y};
  }
  if (!VehicleWheels.empty() && VehicleWheels[0]) {
    const tw::Vec3 s = VehicleWheels[0]->transform().localScale();
    btnWheelOrgScale = {s.x, s.y};
  }
  // 5, 6. Paint and wheels on the showroom cars (this leaves selectedWheelsId at the last car's).
  ApplySelectedCarColor();
  const int count = static_cast<int>(std::min(Vehicles.size(), cars->ClsCars.size()));
  for (int carId = 0; carId < count; ++carId) ApplySelectedCarWheels(carId);
  // 7.
  if (tw::GameObject* shown = ShownVehicle()) shown->SetActive(true);
}

void UiMainMenu::GetUiVehicleColorScripts() {
  VehicleColors.clear();
  if (tw::GameObject* row = VehicleColorsParent.get())
    for (tw::Transform* child : row->transform().children())
      VehicleColors.emplace_back(child->gameObject()->GetComponent<UiVehicleColor>());
}

void UiMainMenu::GetUiVehicleWheelsScripts() {
  VehicleWheels.clear();
  if (tw::GameObject* row = VehicleWheelsParent.get())
    for (tw::Transform* child : row->transform().children())
      VehicleWheels.emplace_back(child->gameObject()->GetComponent<UiVehicleWheel>());
}

void UiMainMenu::OnEnableVehicleSelection() {
  if (carIndex == 0) return;
  if (ClassCars* car = ShownCar()) Show(Ui.Buttons.Buy, !car->Unlocked);
}

void UiMainMenu::StartVehicleSelection() {
  HideAllVehicles();
  if (SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance()) carIndex = cars->CurVehicleId;
  if (tw::GameObject* shown = ShownVehicle()) shown->SetActive(true);
  if (carIndex >= 0 && carIndex < shared::kShowroomCarSlots)
    selectedCarWheels = menuCarWheels::eachCarCurrentWheels[static_cast<size_t>(carIndex)];
  if (carIndex == 0) Show(Ui.Buttons.PrevVehicle, false);
  FncShowCarInfo();
  GetVehicleButtonColors();
  GetVehicleButtonWheels();
}

void UiMainMenu::FixedUpdateVehicleSelection() {
  ClassCars* car = ShownCar();
  if (!car) return;
  // 1. The bars close 3 × the step of the remaining distance each physics step.
  const float k = world().time().deltaTime * 3.0f;
  const std::pair<tw::Image*, int> bars[] = {{Ui.Sliders.Speed.get(), car->CurSpeed},
                                             {Ui.Sliders.Handling.get(), car->CurHandling},
                                             {Ui.Sliders.Braking.get(), car->CurBraking}};
  for (auto [bar, stat] : bars)
    if (bar) bar->fillAmount = Lerp(bar->fillAmount, static_cast<float>(stat) / 100.0f, k);
  // 2. While the platform moves, the wheel button and both panels are away.
  if (shared::ShowroomPlatformRotate.ComeUp || shared::ShowroomPlatformRotate.goDown) {
    Show(Ui.Buttons.Wheels, false);
    Show(Ui.Panels.Wheels, false);
    Show(Ui.Panels.Paints, false);
    return;
  }
  // 3. Afterwards they come back for an owned car.
  if (!Shown(Ui.Buttons.Wheels) && !Shown(Ui.Buttons.Paints) && !Shown(Ui.Panels.Buy))
    ShowPaintAndWheelsButtons_AfterCarSelect();
}

void UiMainMenu::ShowPaintAndWheelsButtons_AfterCarSelect() {
  if (ClassCars* car = ShownCar()) Show(Ui.Buttons.Wheels, car->Unlocked);
}

void UiMainMenu::HideAllVehicles() {
  for (const tw::Ref<tw::GameObject>& v : Vehicles) Show(v, false);
}

void UiMainMenu::ShowNextVehicle() {
  if (PlatformHeight() <= kAcceptChangeAbove) return;
  shared::ShowroomPlatformRotate.NextOrPrevious = "Next";
  Recolour(Ui.Texts.Paints, Ui.Texts.NormalColor);
  Recolour(Ui.Texts.Wheels, Ui.Texts.NormalColor);
  shared::ShowroomPlatformRotate.goDown = true;
}

void UiMainMenu::ShowPrevVehicle() {
  if (PlatformHeight() <= kAcceptChangeAbove) return;
  shared::ShowroomPlatformRotate.NextOrPrevious = "Previous";
  Recolour(Ui.Texts.Paints, Ui.Texts.NormalColor);
  Recolour(Ui.Texts.Wheels, Ui.Texts.NormalColor);
  shared::ShowroomPlatformRotate.goDown = true;
}

void UiMainMenu::FncShowNextcar() {
  if (PlatformHeight() >= kSwapBelow || Vehicles.empty()) return;
  carIndex = carIndex + 1 >= static_cast<int>(Vehicles.size()) ? 0 : carIndex + 1;
  HideAllVehicles();
  if (tw::GameObject* shown = ShownVehicle()) shown->SetActive(true);
  FncShowCarInfo();
  // The paint and wheel buttons show the new car's paints, wheel sets and prices: left as they
  // were, a swatch would show one car's paint and sell another's.
  GetVehicleButtonColors();
  GetVehicleButtonWheels();
  shared::ShowroomPlatformRotate.goDown = false;
  shared::ShowroomPlatformRotate.ComeUp = true;
  Show(Ui.Buttons.PrevVehicle, true);
}

void UiMainMenu::FncShowPreviouscar() {
  if (PlatformHeight() >= kSwapBelow || Vehicles.empty()) return;
  carIndex = carIndex - 1 < 0 ? static_cast<int>(Vehicles.size()) - 1 : carIndex - 1;
  HideAllVehicles();
  if (tw::GameObject* shown = ShownVehicle()) shown->SetActive(true);
  FncShowCarInfo();
  // The paint and wheel buttons show the new car's paints, wheel sets and prices: left as they
  // were, a swatch would show one car's paint and sell another's.
  GetVehicleButtonColors();
  GetVehicleButtonWheels();
  shared::ShowroomPlatformRotate.goDown = false;
  shared::ShowroomPlatformRotate.ComeUp = true;
  Show(Ui.Buttons.NextVehicle, true);
}

void UiMainMenu::FncShowCarInfo() {
  ClassCars* car = ShownCar();
  if (!car) return;
  // 1. An owned car shown is the one the next run drives.
  if (car->Unlocked)
    if (SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance()) cars->CurVehicleId = carIndex;
  // 2.
  ApplySelectedCarColor();
  // 3.
  if (carIndex + 1 == static_cast<int>(Vehicles.size())) Show(Ui.Buttons.NextVehicle, false);
  if (carIndex == 0) Show(Ui.Buttons.PrevVehicle, false);
  // 4. The highlighted paint and wheel-set buttons, 0.3 larger.
  if (selectedColorId >= 0 && selectedColorId < static_cast<int>(VehicleColors.size()))
    if (UiVehicleColor* b = VehicleColors[static_cast<size_t>(selectedColorId)].get())
      b->transform().SetLocalScale({btnColorOrgScale.x + 0.3f, btnColorOrgScale.y + 0.3f, 0});
  if (selectedWheelsId >= 0 && selectedWheelsId < static_cast<int>(VehicleWheels.size()))
    if (UiVehicleWheel* b = VehicleWheels[static_cast<size_t>(selectedWheelsId)].get())
      b->transform().SetLocalScale({btnWheelOrgScale.x + 0.3f, btnWheelOrgScale.y + 0.3f, 0});
  // 5.
  Write(Ui.Texts.Speed, tw::FormatInt(car->CurSpeed) + " %");
  Write(Ui.Texts.Handling, tw::FormatInt(car->CurHandling) + " %");
  Write(Ui.Texts.Brakes, tw::FormatInt(car->CurBraking) + " %");
  // 6.
  VehicleIsOwned(car->Unlocked);
  // 7. A stat at its maximum offers no upgrade.
  if (car->CurSpeed >= car->MaxSpeed) Show(Ui.Buttons.UpgradeSpeed, false);
  if (car->CurHandling >= car->MaxHandling) Show(Ui.Buttons.UpgradeHandling, false);
  if (car->CurBraking >= car->MaxBraking) Show(Ui.Buttons.UpgradeBraking, false);
}

void UiMainMenu::VehicleIsOwned(bool isOn) {
  Show(Ui.Buttons.LevelSelection, isOn);
  Show(Ui.Buttons.Wheels, isOn);
  Show(Ui.OtherUi.PriceTag, !isOn);
  if (ClassCars* car = ShownCar()) Write(Ui.Texts.Price, "Price : " + tw::FormatInt(car->Price) + "$ ");
  Show(Ui.Buttons.Buy, !isOn);
  Show(Ui.Buttons.UpgradeSpeed, isOn);
  Show(Ui.Buttons.UpgradeHandling, isOn);
  Show(Ui.Buttons.UpgradeBraking, isOn);
  if (!isOn) {
    Show(Ui.Panels.Paints, false);
    Show(Ui.Panels.Wheels, false);
  }
}
