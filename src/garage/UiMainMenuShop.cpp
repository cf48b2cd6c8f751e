// The cash, the sales of cars and upgrades, the purchase pop-up and its confirmation. A confirmed
// purchase writes the bought item's key together with the money, so a killed process can never
// take the cash and forget the item.
#include <climits>
#include <string>

#include "garage/UiMainMenu.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "state/Cash.h"
#include "state/SO_PlayerVehicles.h"

namespace {

void Show(const tw::Ref<tw::GameObject>& o, bool on) {
  if (tw::GameObject* g = o.get()) g->SetActive(on);
}

const char* StatName(UpgradeTypes stat) {
  switch (stat) {
    case UpgradeTypes::Speed: return "Speed";
    case UpgradeTypes::Handling: return "Handling";
    case UpgradeTypes::Brakes: return "Brakes";
    case UpgradeTypes::None: break;
  }
  return "";
}

std::string StatKey(int carIndex, UpgradeTypes stat) {
  return "car" + std::to_string(carIndex) + StatName(stat);
}

}  // namespace

int UiMainMenu::UpgradeCost(UpgradeTypes stat, int v) {
  // Wide arithmetic: a stat edited far out of range in the save must not overflow.
  const long long sq = static_cast<long long>(v) * v / 25;
  const long long base = stat == UpgradeTypes::Speed ? sq : (v <= 20 ? v : sq);
  const long long cost = base * 60 / 500 * 500;
  return Cash::Saturate(cost, "an upgrade's price");
}

// ---- cash

void UiMainMenu::FncChangeMoneyInBank(int val) { ChangeMoneyInBank(val, std::string(), 0); }

void UiMainMenu::ChangeMoneyInBank(int val, const std::string& itemKey, int itemValue) {
  moneyInBank = Cash::Add(moneyInBank, val, "the bank");
  tw::PrefStore& prefs = tw::PrefStore::Current();
  // One transaction: a process killed after a purchase has either paid and got the item, or
  // neither. A balance the store already reads (the garage's start) is not written again: a
  // garage reached before any settings holder must not plant a bank in a save that has not had
  // its first run.
  if (itemKey.empty()) {
    if (prefs.GetInt(Prefs::MoneyInBank, 0) != moneyInBank) prefs.SetInt(Prefs::MoneyInBank, moneyInBank);
  } else
    prefs.SetInts({{Prefs::MoneyInBank, moneyInBank}, {itemKey, itemValue}});
  if (tw::Text* t = Ui.Texts.MoneyInBank.get()) t->text = tw::FormatInt(moneyInBank);
}

// ---- sales

void UiMainMenu::PurchaseVehicle(int vehicleId) {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  if (!cars || vehicleId < 0 || vehicleId >= static_cast<int>(cars->ClsCars.size())) return;
  const ClassCars& car = cars->ClsCars[static_cast<size_t>(vehicleId)];
  if (moneyInBank < car.Price) {
    Show(Ui.Panels.FreeCash, true);
    Show(Ui.Panels.Buy, false);
    return;
  }
  transactionCost = car.Price;
  ItemType = ItemTypes::Car;
  Show(Ui.Panels.Buy, true);
  OnEnableBuyPopup();
}

void UiMainMenu::UpgradeSpeed() {
  if (ClassCars* car = ShownCar()) StartUpgrade(UpgradeTypes::Speed, car->CurSpeed);
}
void UiMainMenu::UpgradeHandling() {
  if (ClassCars* car = ShownCar()) StartUpgrade(UpgradeTypes::Handling, car->CurHandling);
}
void UiMainMenu::UpgradeBraking() {
  if (ClassCars* car = ShownCar()) StartUpgrade(UpgradeTypes::Brakes, car->CurBraking);
}

void UiMainMenu::StartUpgrade(UpgradeTypes stat, int level) {
  const int cost = UpgradeCost(stat, level);
  if (moneyInBank < cost) {
    Show(Ui.Panels.FreeCash, true);
    return;
  }
  ItemType = ItemTypes::Upgrade;
  UpgradeType = stat;
  transactionCost = cost;
  Show(Ui.Panels.Buy, true);
  OnEnableBuyPopup();
}

void UiMainMenu::OnEnableBuyPopup() {
  if (tw::Text* t = Ui.Texts.Cost.get()) t->text = " " + tw::FormatInt(transactionCost) + " $ ?";
}

// ---- confirmation

void UiMainMenu::FncPurchaseCompleted(tw::GameObject* t) {
  if (!t) return;
  const std::string& n = t->name();
  if (n == "Btn_BuyNo") {
    ClearVariables();
    return;
  }
  if (n != "Btn_BuyYes") return;
  ClassCars* car = ShownCar();
  const std::string carKey = car ? car->KeyName() : std::string();
  std::string itemKey;  // written with the money
  int itemValue = 1;
  switch (car ? ItemType : ItemTypes::None) {
    case ItemTypes::Car:
      car->Unlocked = true;
      itemKey = carKey;
      tw::Log::Info("PURCHASED CAR");
      break;
    case ItemTypes::Paint:
      if (SO_Colors* paints = car->SO_VehicleColors.get();
          paints && paintId >= 0 && paintId < static_cast<int>(paints->ClsColors.size())) {
        ClassColors& paint = paints->ClsColors[static_cast<size_t>(paintId)];
        paint.Unlocked = true;
        itemKey = carKey + paint.Name;
        UpdateCarColor(paintId);
      }
      tw::Log::Info("PURCHASED PAINT");
      break;
    case ItemTypes::Wheels:
      if (SO_Wheels* sets = car->SO_VehicleWheels.get();
          sets && wheelsId >= 0 && wheelsId < static_cast<int>(sets->ClsWheels.size())) {
        ClassWheels& set = sets->ClsWheels[static_cast<size_t>(wheelsId)];
        set.Unlocked = true;
        itemKey = carKey + set.Name;
        UpdateCarWheels(wheelsId);
      }
      tw::Log::Info("PURCHASED WHEELS");
      break;
    case ItemTypes::Upgrade:
      UpdateCarStats();
      // The raised level itself, as the next save would write it: the stored value plus 5 (an
      // absent key counting 25 or 15) can lie below the car's own level, and a process killed
      // before that save would lose the upgrade just paid for.
      if (UpgradeType != UpgradeTypes::None) {
        itemKey = StatKey(carIndex, UpgradeType);
        itemValue = UpgradeType == UpgradeTypes::Speed      ? car->CurSpeed
                    : UpgradeType == UpgradeTypes::Handling ? car->CurHandling
                                                            : car->CurBraking;
      }
      tw::Log::Info("PURCHASED UPGRADE");
      break;
    case ItemTypes::None:
      break;
  }
  FncShowCarInfo();
  ChangeMoneyInBank(-transactionCost, itemKey, itemValue);
  ClearVariables();
}

void UiMainMenu::UpdateCarStats() {
  ClassCars* car = ShownCar();
  if (car) {
    switch (UpgradeType) {
      case UpgradeTypes::Speed: car->CurSpeed += 5; break;
      case UpgradeTypes::Handling: car->CurHandling += 5; break;
      case UpgradeTypes::Brakes: car->CurBraking += 5; break;
      case UpgradeTypes::None: break;
    }
  }
  // The stat key is written with the money by the confirmation.
  FncShowCarInfo();
}

void UiMainMenu::ClearVariables() {
  transactionCost = 0;
  ItemType = ItemTypes::None;
  UpgradeType = UpgradeTypes::None;
}
