// The pop-up's question and the purchases it carries out. Each purchase writes the coins and the
// bought item in one transaction of the store, so a process killed right after has either paid
// and got the item, or neither.
#include "legacy/buyPopUP.h"

#include "legacy/TotalCoins.h"
#include "legacy/carSelection.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "shared/MouseDragState.h"
#include "shared/TotalCoinsState.h"
#include "shared/carSelectionState.h"
#include "state/Cash.h"
#include "state/Prefs.h"

// Asks for confirmation of one pending purchase and carries it out on the car shown in the car
// selection. The transaction fields must be filled before the object is enabled, because OnEnabled
// builds the question from the cost and hides the selection's objects. A release on YES or NO
// reaches Act; Yes writes the purchase and updates the page, and both answers end in Close, which
// brings the objects back and forgets the request.
TW_COMPONENT(buyPopUP) {
  t.Field("uiCamera", &buyPopUP::uiCamera);
  t.Field("costText", &buyPopUP::costText);
  t.Field("carSelectionObjects", &buyPopUP::carSelectionObjects);
  t.Field("carSelectionMenu", &buyPopUP::carSelectionMenu);
  t.Method("Yes", &buyPopUP::Yes);
  t.Method("No", &buyPopUP::No);
}

int buyPopUP::CurrentStat(int car, const std::string& stat) {
  return carSelection::StoredStat(car, stat, stat == "Speed" ? 25 : 15);
}

void buyPopUP::OnEnabled() {
  shared::carSelection.canRenderGUI = false;
  costText.SetText(" " + tw::FormatInt(transactionCost) + " $ ?");
  hidden_.clear();
  // Only objects that were showing are noted, so closing does not reveal ones the page had hidden
  // itself.
  for (const tw::Ref<tw::GameObject>& o : carSelectionObjects)
    if (tw::GameObject* g = o.get(); g && g->activeSelf()) {
      hidden_.emplace_back(g);
      g->SetActive(false);
    }
}

void buyPopUP::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in || !in->GetMouseButtonUp(0) || shared::MouseDrag.isDrag || MenuRay::ReleaseClaimed(world()))
    return;
  tw::RaycastHit hit;
  if (!MenuRay::Cast(*this, uiCamera.get(), in->mousePosition(), hit, warnedCamera_)) return;
  if (Act(hit.gameObject->name())) MenuRay::ClaimRelease(world());
}

bool buyPopUP::Act(const std::string& n) {
  if (n == "YES") {
    tw::Log::Info("{}    {}", gameObject()->name(), n);
    Yes();
    return true;
  }
  if (n == "NO") {
    No();
    return true;
  }
  return false;
}

void buyPopUP::Yes() {
  carSelection* page = carSelectionMenu.get();
  tw::GameObject* car = page ? page->ShownCar() : nullptr;
  if (!car) {
    tw::Log::Error("{}: no car selection with a car shown; nothing is bought", name());
    Close();
    return;
  }
  const int i = carSelection::carIndex;
  const std::string carName = car->name();
  tw::PrefStore& prefs = tw::PrefStore::Current();
  // The new balance is only computed here, 500 coins and a cost of 200 giving 300. Taking it
  // through TotalCoins::deductCoins would write the coins apart from the item.
  const int coins = Cash::Add(TotalCoins::Stored(), -static_cast<long long>(transactionCost), "the coins");
  bool bought = true;
  if (transactionType == CarTransaction) {
    prefs.SetInts({{Prefs::TotalCoins, coins}, {Prefs::CarPurchased(i), 1}});
    tw::Log::Info("PURCHASED CAR");
  } else if (transactionType == PaintTransaction) {
    prefs.SetInts({{Prefs::TotalCoins, coins}, {Prefs::PaintOwned(carName, paintName), 1}});
    page->UpdateCarColor(paintName);
    tw::Log::Info("PURCHASED PAINT");
  } else if (transactionType == WheelsTransaction) {
    prefs.SetInts({{Prefs::TotalCoins, coins}, {Prefs::WheelSetOwned(carName, wheelsName), 1}});
    page->UpdateCarWheels(carName + wheelsName, wheelButtonName);
    tw::Log::Info("PURCHASED WHEELS");
  } else if (transactionType == UpgradeTransaction &&
             (upgradeName == "Speed" || upgradeName == "Handling" || upgradeName == "Brakes")) {
    // An upgrade adds 5 to the stat and 1 to its count, so a first speed upgrade from 25 stores 30
    // and 1 together with the coins.
    const int stat = CurrentStat(i, upgradeName) + 5;
    const int count = prefs.GetInt(Prefs::CarUpgraded(i, upgradeName), 0) + 1;
    prefs.SetInts({{Prefs::TotalCoins, coins},
                   {Prefs::CarStat(i, upgradeName), stat},
                   {Prefs::CarUpgraded(i, upgradeName), count}});
    carSelection::MirrorStat(i, carName, upgradeName, stat);
    tw::Log::Info("PURCHASED UPGRADE");
  } else {
    // Nothing was asked for: nothing is charged.
    bought = false;
    tw::Log::Error("{}: no purchase is pending ({}); nothing is bought", name(), transactionType);
  }
  // The store was written directly, so the coin counters must be told to read it again.
  if (bought) shared::TotalCoins.coinsChanged.Raise(this);
  // Shown before showcarINFO runs, and the list emptied: Close then has nothing left to show and
  // cannot undo what showcarINFO sets on these objects.
  for (const tw::Ref<tw::GameObject>& o : hidden_) MenuRay::Show(o, true);
  hidden_.clear();
  page->showcarINFO();
  Close();
}

void buyPopUP::No() { Close(); }

// Emptying transactionType guards against a repeat: a Yes without a new request matches no
// purchase and charges nothing.
void buyPopUP::Close() {
  for (const tw::Ref<tw::GameObject>& o : hidden_) MenuRay::Show(o, true);
  hidden_.clear();
  transactionType.clear();
  transactionCost = 0;
  paintName.clear();
  wheelsName.clear();
  wheelButtonName.clear();
  upgradeName.clear();
  if (carSelection* page = carSelectionMenu.get()) page->gameObject()->SetActive(true);
  gameObject()->SetActive(false);
  shared::carSelection.canRenderGUI = true;
}
