// The car selection's life cycle, its buttons, the details of the shown car, the sales it opens
// the pop-up for and the car change with the showroom platform.
#include "legacy/carSelection.h"

#include <algorithm>

#include "garage/ShowroomPlatformRotate.h"
#include "legacy/buyPopUP.h"
#include "legacy/TotalCoins.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "shared/MouseDragState.h"
#include "shared/ShowroomPlatformRotateState.h"
#include "shared/buyPopUPState.h"
#include "shared/menuCarWheelsState.h"
#include "state/Cash.h"
#include "state/Prefs.h"
#include "state/SO_PlayerVehicles.h"

// Runs the garage page for one shown car: mouse presses and releases become rays from the menu
// camera, and the collider name they hit picks the action in Act. Act either applies a choice that
// is already owned, opens the coins panel when the stored coins fall short, or fills the shared
// pop-up state and shows the pop-up. showcarINFO redraws the page from the preference store, so a
// change has to be stored before it is called. A car change is split in two: StartCarChange asks
// the platform to go down, and the platform's callback later leads to SwapCar. carIndex is shared
// state, and ShownCar checks it against the car list before use.
TW_COMPONENT(carSelection) {
  t.Field("uiCamera", &carSelection::uiCamera);
  t.Field("cars", &carSelection::cars);
  t.Field("carPlatform", &carSelection::carPlatform);
  t.Field("buttonTexture", &carSelection::buttonTexture);
  t.Field("backButton", &carSelection::backButton);
  t.Field("resetButton", &carSelection::resetButton);
  t.Field("playButton", &carSelection::playButton);
  t.Field("buyButton", &carSelection::buyButton);
  t.Field("nextArrow", &carSelection::nextArrow);
  t.Field("previousArrow", &carSelection::previousArrow);
  t.Field("paintButton", &carSelection::paintButton);
  t.Field("wheelsButton", &carSelection::wheelsButton);
  t.Field("paintPanel", &carSelection::paintPanel);
  t.Field("wheelsPanel", &carSelection::wheelsPanel);
  t.Field("paintTitle", &carSelection::paintTitle);
  t.Field("wheelsTitle", &carSelection::wheelsTitle);
  t.Field("upgradeSpeedButton", &carSelection::upgradeSpeedButton);
  t.Field("upgradeHandlingButton", &carSelection::upgradeHandlingButton);
  t.Field("upgradeBrakesButton", &carSelection::upgradeBrakesButton);
  t.Field("speedText", &carSelection::speedText);
  t.Field("handlingText", &carSelection::handlingText);
  t.Field("brakesText", &carSelection::brakesText);
  t.Field("priceText", &carSelection::priceText);
  t.Field("priceTag", &carSelection::priceTag);
  t.Field("swatches", &carSelection::swatches);
  t.Field("paintPriceTags", &carSelection::paintPriceTags);
  t.Field("wheelButtons", &carSelection::wheelButtons);
  t.Field("wheelPriceTags", &carSelection::wheelPriceTags);
  t.Field("InAPPMenu", &carSelection::InAPPMenu);
  t.Field("buyPopUpObj", &carSelection::buyPopUpObj);
  t.Field("levelSelectionMenu", &carSelection::levelSelectionMenu);
  t.Field("menuObj", &carSelection::menuObj);
  t.Field("emptyTex", &carSelection::emptyTex);
  t.Field("fullTex", &carSelection::fullTex);
  t.Field("widthFactor", &carSelection::widthFactor);
  t.Field("heightFactor", &carSelection::heightFactor);
  t.Field("widthScaleFactor", &carSelection::widthScaleFactor);
  t.Field("heightScaleFactor", &carSelection::heightScaleFactor);
  t.Method("showcarINFO", &carSelection::showcarINFO);
  t.Method("showNextcar", &carSelection::showNextcar);
  t.Method("showPreviouscar", &carSelection::showPreviouscar);
  t.Method("UpdateCarColor", &carSelection::UpdateCarColor);
}

namespace {

void Show(const tw::Ref<tw::GameObject>& o, bool on) { MenuRay::Show(o, on); }
bool Shown(const tw::Ref<tw::GameObject>& o) { return MenuRay::Shown(o); }

// Platform heights (world units): a change is accepted only while the platform stands above the
// first, and the swap happens only below the second (the platform's own drop and rest heights are
// tied to them).
constexpr float kAcceptChangeAbove = 11.0f;
constexpr float kSwapBelow = ShowroomPlatformRotate::kSwapBelow;

}  // namespace

// ---- rules

int carSelection::UpgradeCost(std::string_view stat, int v) {
  // Wide arithmetic: a value edited far out of range in the save must not overflow.
  const long long sq = static_cast<long long>(v) * v / 25;
  // Speed grows with the square of its value, while the other stats are linear below 21 and then
  // quadratic. The final divide and multiply by 500 run left to right and round down to a multiple
  // of 500. Speed 25 gives w = 25, 60 * 25 = 1500 and a price of 1500; Handling 15 gives 900,
  // rounded down to 500; Handling 21 gives w = 17, 1020 and a price of 1000.
  const long long w = stat == "Speed" ? sq : (v < 21 ? v : sq);
  return Cash::Saturate(60 * w / 500 * 500, "an upgrade's price");
}

int carSelection::StoredStat(int car, std::string_view stat, int fallback) {
  return tw::PrefStore::Current().GetInt(Prefs::CarStat(car, stat), fallback);
}

// Walks the digits from the left and puts a space wherever the number of digits still to come is a
// multiple of three: 1250000 becomes "1 250 000$". A negative price reads as "0$".
std::string carSelection::PriceText(int price) {
  // "10 000$": thousands apart, as the price tags always read.
  const std::string digits = tw::FormatInt(price < 0 ? 0 : price);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // The i > 0 test keeps a number of three or six digits from starting with a space.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out + "$";
}

// The result -1 is an error mark and no price, so callers test for a negative value before they
// compare it with the coins or print it.
int carSelection::CatalogueCarPrice(int car) {
  SO_PlayerVehicles* catalogue = SO_PlayerVehicles::Instance();
  if (!catalogue || car < 0 || car >= static_cast<int>(catalogue->ClsCars.size())) {
    tw::Log::Error("car selection: the vehicle catalogue has no car {} to price", car);
    return -1;
  }
  return catalogue->ClsCars[static_cast<size_t>(car)].Price;
}

// A missing catalogue or an index outside it is passed over silently, as is a stat name other than
// the three below. Only the catalogue's copy in memory changes here; the preference store is not
// written.
void carSelection::MirrorStat(int car, const std::string& carName, std::string_view stat, int value) {
  SO_PlayerVehicles* catalogue = SO_PlayerVehicles::Instance();
  if (!catalogue || car < 0 || car >= static_cast<int>(catalogue->ClsCars.size())) return;
  ClassCars& c = catalogue->ClsCars[static_cast<size_t>(car)];
  if (c.KeyName() != carName) return;  // another car under that number: its keys are not these
  if (stat == "Speed") c.CurSpeed = value;
  if (stat == "Handling") c.CurHandling = value;
  if (stat == "Brakes") c.CurBraking = value;
}

// The range check matters because the result becomes carIndex, which indexes the car list. With 5
// cars a saved 7 is logged and gives 0; with an empty list the result is 0 without a log entry,
// and ShownCar then returns null.
int carSelection::StoredCarIndex(int count) {
  const int i = tw::PrefStore::Current().GetInt(Prefs::selectedCarIndex, 0);
  if (i >= 0 && i < count) return i;
  if (count > 0)
    tw::Log::Error("saved selectedCarIndex {} is outside the {} cars of the legacy garage; showing the first car",
                   i, count);
  return 0;
}

// ---- life cycle

void carSelection::OnCreated() {
  // The platform asks for the swap once it is down; listened to from creation to the end, so a
  // change started before the page was left still completes.
  nextHandler_ = shared::ShowroomPlatformRotate.askNextCar.Add([this](tw::Object*) { showNextcar(); }, this);
  // Both callbacks capture this, so their handles are kept for OnDestroyed to remove.
  previousHandler_ =
      shared::ShowroomPlatformRotate.askPreviousCar.Add([this](tw::Object*) { showPreviouscar(); }, this);
}

// Without the removal the platform's events would go on calling into a destroyed object. Static is
// cleared only while it still points here, so a newer page that has taken it over keeps it.
void carSelection::OnDestroyed() {
  if (nextHandler_) shared::ShowroomPlatformRotate.askNextCar.Remove(nextHandler_);
  if (previousHandler_) shared::ShowroomPlatformRotate.askPreviousCar.Remove(previousHandler_);
  nextHandler_ = previousHandler_ = 0;
  if (Static.get() == this) Static.reset();
}

// Coming back to the page can follow a purchase, so ownership is read again to choose between the
// play and the buy button. Car 0 is left out and its buttons stay as they were.
void carSelection::OnEnabled() {
  if (carIndex == 0 || !ShownCar()) return;
  const bool owned = ShownCarOwned();
  Show(playButton, owned);
  Show(buyButton, !owned);
}

void carSelection::OnStart() {
  canRenderGUI = true;
  Static = this;
  carIndex = StoredCarIndex(static_cast<int>(cars.size()));
  // Exactly the car at carIndex is shown, whatever the scene had switched on.
  for (size_t i = 0; i < cars.size(); ++i) Show(cars[i], static_cast<int>(i) == carIndex);
  if (carIndex < shared::kShowroomCarSlots)
    carWheels = shared::menuCarWheels.eachCarCurrentWheels[static_cast<size_t>(carIndex)];
  // Both panels start closed, their buttons with the released face.
  ClosePanel(paintPanel, paintButton, paintTitle);
  ClosePanel(wheelsPanel, wheelsButton, wheelsTitle);
  // Has to run before the bars are set: it loads the three stats they are computed from. If there
  // is no shown car it returns early, and the bars start from the default stats.
  showcarINFO();
  // The bars start where the stats are.
  speedBar = speedStat_ / 100.0f;
  handlingBar = handlingStat_ / 100.0f;
  brakesBar = brakesStat_ / 100.0f;
}

void carSelection::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in) return;
  const tw::Vec2 p = in->mousePosition();
  // A press or release during a drag of the mouse triggers no button, so turning the showroom view
  // does not also click what lies under the pointer.
  if (in->GetMouseButtonDown(0) && !shared::MouseDrag.isDrag) PressAt(p);
  if (in->GetMouseButtonUp(0)) {
    // The faces go back even when the release ends a drag, since the press may have set one before
    // the drag began.
    AllButtonsReleased();
    if (!shared::MouseDrag.isDrag) ReleaseAt(p);
  } else if (!in->GetMouseButton(0)) {
    // Covers a button that is up without this page having seen the release, which would otherwise
    // leave a pressed face behind.
    AllButtonsReleased();
  }
}

void carSelection::PressAt(tw::Vec2 p) {
  tw::RaycastHit hit;
  if (!MenuRay::Cast(*this, uiCamera.get(), p, hit, warnedCamera_)) return;
  // The click sounds for whatever the ray hits; only the four names below also change their face.
  MenuRay::PlayClick(world());
  const std::string& n = hit.gameObject->name();
  if (n == "back" || n == "reset" || n == "play" || n == "buycar")
    MenuRay::SetFace(hit.gameObject, buttonTexture, 1);
}

void carSelection::ReleaseAt(tw::Vec2 p) {
  // One release leads to one action: a release that has been claimed already is dropped here, and
  // this page claims it in turn once Act has recognised the name. A name Act does not know leaves
  // the release unclaimed.
  if (MenuRay::ReleaseClaimed(world())) return;
  tw::RaycastHit hit;
  if (!MenuRay::Cast(*this, uiCamera.get(), p, hit, warnedCamera_)) return;
  const std::string n = hit.gameObject->name();
  if (Act(n)) MenuRay::ClaimRelease(world());
}

void carSelection::AllButtonsReleased() {
  for (const tw::Ref<tw::GameObject>* b : {&backButton, &resetButton, &playButton, &buyButton})
    MenuRay::SetFace(b->get(), buttonTexture, 0);
}

int carSelection::Coins() const { return TotalCoins::Stored(); }

// The result says whether the name belongs to this page, not whether anything was bought or
// changed: a button refused for lack of coins still returns true, so its release is claimed.
bool carSelection::Act(const std::string& n) {
  tw::GameObject* car = ShownCar();
  const std::string carName = ShownCarName();
  tw::PrefStore& prefs = tw::PrefStore::Current();
  // Tests for a prefix: "colorRed" leaves "Red". The rest must be one of kColours before it goes
  // into a preference key.
  if (n.rfind("color", 0) == 0) {
    const std::string colour = n.substr(5);
    if (std::find(kColours.begin(), kColours.end(), colour) == kColours.end() || !car) return false;
    if (prefs.GetInt(Prefs::PaintOwned(carName, colour), 0) == 1) {
      UpdateCarColor(colour);
    } else if (Coins() < kPaintPrice) {
      OpenCoinsPanel();
    } else {
      // The name is stored before the pop-up is shown, because the pop-up takes its purchase from
      // this shared state. Nothing is paid or applied at this point.
      shared::buyPopUP.paintName = colour;
      OpenPopUp(buyPopUP::PaintTransaction, kPaintPrice);
    }
    return true;
  }
  if (n.rfind("button_WS_", 0) == 0) {
    // Cuts off the six letters of "button", so "button_WS_3" gives "_WS_3", and the number starts
    // four characters further on.
    const std::string set = n.substr(6);  // "_WS_3"
    const int number = std::atoi(set.c_str() + 4);
    // Rebuilding the name from the number rejects what atoi lets through: "_WS_03" and "_WS_3x"
    // both parse as 3 but differ from "_WS_3". A name without digits parses as 0 and fails the
    // range test.
    if (number < 1 || number > kWheelSets || set != "_WS_" + std::to_string(number) || !car) return false;
    // Set 1 needs no ownership key; RefreshWheelPriceTags follows the same rule, and the two must
    // stay in step.
    if (number == 1 || prefs.GetInt(Prefs::WheelSetOwned(carName, set), 0) == 1) {
      UpdateCarWheels(carName + set, n);
    } else if (Coins() < kWheelsPrice) {
      OpenCoinsPanel();
    } else {
      shared::buyPopUP.wheelsName = set;
      shared::buyPopUP.wheelButtonName = n;
      OpenPopUp(buyPopUP::WheelsTransaction, kWheelsPrice);
    }
    return true;
  }
  if (n == "upgradeSpeed" || n == "upgradeHandling" || n == "upgradeBrakes") {
    if (car) StartUpgrade(n == "upgradeSpeed" ? "Speed" : n == "upgradeHandling" ? "Handling" : "Brakes");
    return true;
  }
  if (n == "buycar") {
    const int price = CatalogueCarPrice(carIndex);
    // Without a valid price or a car the click is used up with no sale; otherwise -1 would pass
    // the coins test below.
    if (price < 0 || !car) return true;
    if (Coins() < price) {
      OpenCoinsPanel();
    } else {
      OpenPopUp(buyPopUP::CarTransaction, price);
      // Only a car purchase hides the whole page here; paint, wheel and upgrade purchases leave it
      // active behind the pop-up. OnEnabled picks the right button when the page is shown again.
      Show(gameObject(), false);
    }
    return true;
  }
  if (n == "paint" || n == "wheels") {
    TogglePanel(n == "paint");
    return true;
  }
  if (n == "next" || n == "previous") {
    StartCarChange(n == "next");
    return true;
  }
  if (n == "reset") {
    // Clears nothing in the save: the details are simply read and shown again.
    showcarINFO();
    return true;
  }
  if (n == "play") {
    // The run drives the car shown here: the catalogue's selected car is the one of that number.
    if (SO_PlayerVehicles* catalogue = SO_PlayerVehicles::Instance();
        catalogue && carIndex < static_cast<int>(catalogue->ClsCars.size()))
      catalogue->CurVehicleId = carIndex;
    // OnLateFrame draws the stat bars only while this shared flag is set, so clearing it keeps
    // them off the level selection.
    canRenderGUI = false;
    Show(levelSelectionMenu, true);
    Show(gameObject(), false);
    return true;
  }
  if (n == "back") {
    Show(menuObj, true);
    Show(gameObject(), false);
    return true;
  }
  return false;
}

// The price follows from the stored value, so it rises as the stat does. The caller has made sure
// that a car is shown.
void carSelection::StartUpgrade(const char* stat) {
  const int cost = UpgradeCost(stat, StoredStat(carIndex, stat, 15));
  if (Coins() < cost) {
    OpenCoinsPanel();
    return;
  }
  shared::buyPopUP.upgradeName = stat;
  OpenPopUp(buyPopUP::UpgradeTransaction, cost);
}

// Type and cost are written before the object is shown, since showing it can run the pop-up's
// OnEnabled at once. The details of the purchase, such as paintName or upgradeName, must be set by
// the caller beforehand.
void carSelection::OpenPopUp(const char* type, int cost) {
  shared::buyPopUP.transactionType = type;
  shared::buyPopUP.transactionCost = cost;
  if (!buyPopUpObj) tw::Log::Error("{}: no buyPopUpObj; the purchase cannot be confirmed", name());
  Show(buyPopUpObj, true);
}

void carSelection::OpenCoinsPanel() {
  // The page goes with it: its stat bars, drawn over everything, would lie over the panel.
  Show(InAPPMenu, true);
  Show(gameObject(), false);
}

void carSelection::ClosePanel(const tw::Ref<tw::GameObject>& panel, const tw::Ref<tw::GameObject>& button,
                              const ClsTextMesh& title) {
  Show(panel, false);
  MenuRay::SetFace(button.get(), buttonTexture, 0);
  title.SetColor(tw::Color::Black());
}

// At most one panel is open: the other is closed first, whether or not it was showing.
void carSelection::TogglePanel(bool paint) {
  const tw::Ref<tw::GameObject>& panel = paint ? paintPanel : wheelsPanel;
  const tw::Ref<tw::GameObject>& button = paint ? paintButton : wheelsButton;
  const ClsTextMesh& title = paint ? paintTitle : wheelsTitle;
  if (paint)
    ClosePanel(wheelsPanel, wheelsButton, wheelsTitle);
  else
    ClosePanel(paintPanel, paintButton, paintTitle);
  // Taken from the object itself and not from a flag, because OnPhysicsStep and showcarINFO also
  // hide the panels without passing through here.
  const bool open = !Shown(panel);
  Show(panel, open);
  MenuRay::SetFace(button.get(), buttonTexture, open ? 1 : 0);
  title.SetColor(open ? kOpenTitle : tw::Color::Black());
  // Tags and highlights depend on the shown car and its purchases, so they are brought up to date
  // at each opening.
  if (open) {
    if (paint)
      RefreshPaintPriceTags();
    else
      RefreshWheelPriceTags();
    HighlightChoices();
  }
  showcarINFO();
}

// ---- the shown car

tw::GameObject* carSelection::ShownCar() const {
  if (carIndex < 0 || carIndex >= static_cast<int>(cars.size())) return nullptr;
  return cars[static_cast<size_t>(carIndex)].get();
}

std::string carSelection::ShownCarName() const {
  const tw::GameObject* car = ShownCar();
  return car ? car->name() : std::string();
}

bool carSelection::ShownCarOwned() const {
  return tw::PrefStore::Current().GetInt(Prefs::CarPurchased(carIndex), 0) == 1;
}

// Without a platform the height is 0, which is below kAcceptChangeAbove, so StartCarChange refuses
// each change.
float carSelection::PlatformHeight() const {
  const tw::GameObject* p = carPlatform.get();
  return p ? p->transform().position().y : 0.0f;
}

// Reads everything again from the store and the catalogue, so it can be called after any change.
// Without a shown car it does nothing, and the saved index stays untouched.
void carSelection::showcarINFO() {
  tw::GameObject* car = ShownCar();
  if (!car) return;
  tw::PrefStore& prefs = tw::PrefStore::Current();
  // Merely looking at a car saves its index, owned or not.
  prefs.SetInt(Prefs::selectedCarIndex, carIndex);
  carTransformName = car->name();
  ApplyPaint(car, carIndex);
  // The arrows are only hidden here, at the ends of the list; StartCarChange brings the opposite
  // one back. With 5 cars, index 4 hides the next arrow and index 0 the previous one.
  if (carIndex + 1 >= static_cast<int>(cars.size())) Show(nextArrow, false);
  if (carIndex == 0) Show(previousArrow, false);
  speedStat_ = StoredStat(carIndex, "Speed", kDefaultSpeed);
  handlingStat_ = StoredStat(carIndex, "Handling", kDefaultHandling);
  brakesStat_ = StoredStat(carIndex, "Brakes", kDefaultBrakes);
  speedText.SetText("Speed: " + tw::FormatInt(speedStat_) + "%");
  handlingText.SetText("Handling: " + tw::FormatInt(handlingStat_) + "%");
  brakesText.SetText("Brakes: " + tw::FormatInt(brakesStat_) + "%");
  const bool owned = ShownCarOwned();
  // Kept for OnPhysicsStep, which then needs no read of the store on each step.
  owned_ = owned;
  Show(priceTag, !owned);
  Show(buyButton, !owned);
  Show(playButton, owned);
  Show(paintButton, owned);
  Show(wheelsButton, owned);
  Show(upgradeSpeedButton, owned);
  Show(upgradeHandlingButton, owned);
  Show(upgradeBrakesButton, owned);
  if (!owned) {
    const int price = CatalogueCarPrice(carIndex);
    // A car the catalogue cannot price gets an empty text instead of a false "0$".
    priceText.SetText(price < 0 ? std::string() : PriceText(price));
    ClosePanel(paintPanel, paintButton, paintTitle);
    ClosePanel(wheelsPanel, wheelsButton, wheelsTitle);
  }
  const std::pair<const tw::Ref<tw::GameObject>*, const char*> upgrades[] = {
      {&upgradeSpeedButton, "Speed"}, {&upgradeHandlingButton, "Handling"}, {&upgradeBrakesButton, "Brakes"}};
  // Must come after the upgrade buttons were shown for an owned car, or they would reappear. It
  // only hides: a stat upgraded 3 times loses its button, the others keep theirs.
  for (auto [button, stat] : upgrades)
    if (prefs.GetInt(Prefs::CarUpgraded(carIndex, stat), 0) >= kMaxUpgrades) Show(*button, false);
}

// ---- the car change

void carSelection::StartCarChange(bool next) {
  // A platform already on its way down or not yet high enough ignores the arrows, so a second
  // press there cannot start another change.
  if (PlatformHeight() <= kAcceptChangeAbove) return;
  // The direction is written before goDown starts the move. The car itself changes later, when the
  // platform's callback reaches SwapCar.
  shared::ShowroomPlatformRotate.NextOrPrevious = next ? "Next" : "Previous";
  shared::ShowroomPlatformRotate.goDown = true;
  paintTitle.SetColor(tw::Color::Black());
  wheelsTitle.SetColor(tw::Color::Black());
  // Leaving car 0 by "next" makes "previous" useful again. If the new car is at an end of the
  // list, showcarINFO hides the arrow there.
  Show(next ? previousArrow : nextArrow, true);
}

void carSelection::showNextcar() {
  if (cars.empty()) return;
  // The list wraps round: with 5 cars, next from index 4 gives 0, and previous from 0 gives 4.
  SwapCar(carIndex + 1 >= static_cast<int>(cars.size()) ? 0 : carIndex + 1);
}

void carSelection::showPreviouscar() {
  if (cars.empty()) return;
  SwapCar(carIndex - 1 < 0 ? static_cast<int>(cars.size()) - 1 : carIndex - 1);
}

void carSelection::SwapCar(int index) {
  // Guards the swap itself, since showNextcar and showPreviouscar are also registered as methods
  // and can be called at another time. A refused call leaves carIndex and the platform flags
  // unchanged.
  if (PlatformHeight() >= kSwapBelow) return;
  carIndex = index;
  for (size_t i = 0; i < cars.size(); ++i) Show(cars[i], static_cast<int>(i) == carIndex);
  if (carIndex < shared::kShowroomCarSlots)
    carWheels = shared::menuCarWheels.eachCarCurrentWheels[static_cast<size_t>(carIndex)];
  showcarINFO();
  // The platform rises with the new car.
  shared::ShowroomPlatformRotate.goDown = false;
  // With ComeUp set, OnPhysicsStep keeps the paint and wheel buttons away, although showcarINFO
  // has just shown them for an owned car.
  shared::ShowroomPlatformRotate.ComeUp = true;
}

void carSelection::OnPhysicsStep() {
  // The bars close 3 × the step of the remaining distance each physics step.
  const float k = std::clamp(3.0f * world().time().deltaTime, 0.0f, 1.0f);
  // With a step of 0.02 s, k is 0.06: a bar at 0.25 heading for 0.50 moves to 0.265. The clamp to
  // 1 keeps a long step from overshooting the target.
  speedBar += (speedStat_ / 100.0f - speedBar) * k;
  handlingBar += (handlingStat_ / 100.0f - handlingBar) * k;
  brakesBar += (brakesStat_ / 100.0f - brakesBar) * k;
  // While the platform moves, the paint and wheel buttons and panels are away.
  if (shared::ShowroomPlatformRotate.goDown || shared::ShowroomPlatformRotate.ComeUp) {
    Show(paintButton, false);
    Show(wheelsButton, false);
    Show(paintPanel, false);
    Show(wheelsPanel, false);
    return;
  }
  // Brings the buttons back once the platform rests. The pop-up test keeps them from reappearing
  // behind an open purchase, and owned_ keeps them off a car that is for sale. Their faces are set
  // to released because the panels were closed during the move.
  if (!Shown(paintButton) && !Shown(wheelsButton) && !Shown(buyPopUpObj) && owned_) {
    Show(paintButton, true);
    Show(wheelsButton, true);
    MenuRay::SetFace(paintButton.get(), buttonTexture, 0);
    MenuRay::SetFace(wheelsButton.get(), buttonTexture, 0);
  }
}
