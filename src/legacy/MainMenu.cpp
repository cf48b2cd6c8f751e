// The main menu's start (first-run set-up, wheels, paint, the selected car) and its buttons.
#include "legacy/MainMenu.h"

#include "garage/MainMenuNew.h"
#include "legacy/MenuRay.h"
#include "legacy/carSelection.h"
#include "platform/app/OpenUrl.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "shared/MouseDragState.h"
#include "shared/carSelectionState.h"
#include "state/Prefs.h"

// Prepares the showroom once at the start, then turns pointer releases into button actions.
// OnStart runs the first-run set-up before it reads the wheel and paint keys, because that set-up
// writes them, and puts the selected index in the shared selection state. From then on OnFrame
// hands a release that does not end a drag to ReleaseAt, which finds the object under the pointer,
// and Act picks the action by that object's name.
TW_COMPONENT(MainMenu) {
  t.Field("uiCamera", &MainMenu::uiCamera);
  t.Field("buttonTexture", &MainMenu::buttonTexture);
  t.Field("buttons", &MainMenu::buttons);
  t.Field("carSelectionMenu", &MainMenu::carSelectionMenu);
  t.Field("links", &MainMenu::links);
}

// Ownership and stats are written only for cars with a row in kInitialStats: with eight cars,
// indexes 6 and 7 get wheels, paint and upgrade counts but no stats.
void MainMenu::InitialCarsSetup(const std::vector<std::string>& carNames) {
  tw::PrefStore& prefs = tw::PrefStore::Current();
  prefs.SetString(Prefs::RatePopupDateTime, "");
  prefs.SetInt(Prefs::CanShowRatePopup, 1);
  for (const char* level : {"City", "Desert", "Japan", "highway"}) prefs.SetInt(Prefs::HighScore(level), 0);
  for (size_t k = 0; k < carNames.size(); ++k) {
    const int i = static_cast<int>(k);
    const std::string& car = carNames[k];
    prefs.SetString(Prefs::CarWheels(i), car + "_WS_" + std::to_string(carSelection::kFirstOwnedWheelSet));
    for (const char* stat : {"Speed", "Handling", "Brakes"}) prefs.SetInt(Prefs::CarUpgraded(i, stat), 0);
    prefs.SetString(Prefs::CarColor(i), car + "_" + carSelection::kFirstPaint);
    // The string_view compares the characters; == between two char pointers would compare
    // addresses.
    for (const char* colour : carSelection::kColours)
      prefs.SetInt(Prefs::PaintOwned(car, colour), std::string_view(colour) == carSelection::kFirstPaint ? 1 : 0);
    // Numbering starts at 2, so no ownership key is written for a set 1.
    for (int n = 2; n <= carSelection::kWheelSets; ++n)
      prefs.SetInt(Prefs::WheelSetOwned(car, "_WS_" + std::to_string(n)),
                   n == carSelection::kFirstOwnedWheelSet ? 1 : 0);
  }
  const size_t tableCars = std::size(kInitialStats);
  for (size_t k = 0; k < carNames.size() && k < tableCars; ++k) {
    const int i = static_cast<int>(k);
    const InitialStats& s = kInitialStats[k];
    // Ownership belongs to this garage alone: set whenever it is missing. (Tied to the speed key,
    // which the catalogue also writes, a save of the other garage would leave the first car
    // unowned here.)
    if (!prefs.HasKey(Prefs::CarPurchased(i))) prefs.SetInt(Prefs::CarPurchased(i), s.owned);
    // The stats are shared with the catalogue: a car that has them keeps them.
    if (prefs.HasKey(Prefs::CarStat(i, "Speed"))) continue;
    const std::pair<const char*, int> stats[] = {{"Speed", s.speed}, {"Handling", s.handling}, {"Brakes", s.brakes}};
    for (auto [stat, value] : stats) {
      prefs.SetInt(Prefs::CarStat(i, stat), value);
      carSelection::MirrorStat(i, carNames[k], stat, value);
    }
  }
  // Written last: a set-up that did not get this far is run again at the next start.
  prefs.SetInt(Prefs::InitialCarsSetupComplete, 1);
}

void MainMenu::OnStart() {
  carSelection* page = carSelectionMenu.get();
  std::vector<tw::GameObject*> cars;
  if (page)
    for (const tw::Ref<tw::GameObject>& c : page->cars) cars.push_back(c.get());
  else
    tw::Log::Error("{}: no carSelectionMenu; the showroom stays empty", name());
  tw::PrefStore& prefs = tw::PrefStore::Current();
  if (prefs.GetInt(Prefs::InitialCarsSetupComplete, 0) != 1) {
    std::vector<std::string> names;
    // An unset car still takes its place, with an empty name. Skipping it would shift the cars
    // after it onto other indexes, and their keys go by index.
    for (tw::GameObject* c : cars) names.push_back(c ? c->name() : std::string());
    InitialCarsSetup(names);
  }
  const int selected = carSelection::StoredCarIndex(static_cast<int>(cars.size()));
  shared::carSelection.carIndex = selected;
  for (size_t k = 0; k < cars.size(); ++k) {
    const int i = static_cast<int>(k);
    if (!cars[k]) continue;
    const std::string set = prefs.GetString(Prefs::CarWheels(i), cars[k]->name() + "_WS_2");
    carSelection::MountWheels(cars[k], i, set);
  }
  // Without a selected car to show, the showroom cars keep the visibility the scene gave them,
  // rather than all being hidden.
  if (!cars.empty() && cars[static_cast<size_t>(selected)]) {
    carSelection::ApplyPaint(cars[static_cast<size_t>(selected)], selected);
    for (size_t k = 0; k < cars.size(); ++k)
      if (cars[k]) cars[k]->SetActive(static_cast<int>(k) == selected);
  }
  tw::Log::Info("{}", gameObject()->name());
}

void MainMenu::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in) return;
  if (in->GetMouseButtonUp(0)) {
    // Faces are released before the action, which may hide this page and so end its updates.
    for (const tw::Ref<tw::GameObject>& b : buttons) MenuRay::SetFace(b.get(), buttonTexture, 0);
    if (!shared::MouseDrag.isDrag) ReleaseAt(in->mousePosition());
  } else if (!in->GetMouseButton(0)) {
    for (const tw::Ref<tw::GameObject>& b : buttons) MenuRay::SetFace(b.get(), buttonTexture, 0);
  }
}

// Only a name that Act knows claims the release. The claim is made in the same call, so a page
// that Act has just shown finds it when it checks later in this frame.
void MainMenu::ReleaseAt(tw::Vec2 p) {
  if (MenuRay::ReleaseClaimed(world())) return;
  tw::RaycastHit hit;
  if (!MenuRay::Cast(*this, uiCamera.get(), p, hit, warnedCamera_)) return;
  if (!Act(hit.gameObject->name())) return;
  MenuRay::ClaimRelease(world());
  MenuRay::PlayClick(world());
}

SO_GameLinks* MainMenu::Links() {
  // A load that finds nothing leaves the reference unset, so the next press tries again.
  if (!links) links = tw::Resources::Load<SO_GameLinks>("Garage/SO_GameLinks");
  return links.get();
}

// Returns whether the name is one of this page's buttons, not whether the action succeeded: a
// store button without a link logs an error and still counts as pressed.
bool MainMenu::Act(const std::string& n) {
  if (n == "Play") {
    if (carSelection* page = carSelectionMenu.get()) page->gameObject()->SetActive(true);
    gameObject()->SetActive(false);
  } else if (n == "more" || n == "RateUs") {
    SO_GameLinks* l = Links();
    const std::string url = l ? (n == "more" ? l->MoreGames : l->RateUs) : std::string();
    if (url.empty())
      tw::Log::Error("{}: this build has no {} link", name(), n == "more" ? "more-games" : "rate");
    else
      tw::OpenUrl(url);
  } else if (n == "Quit") {
    world().RequestQuit();
  } else if (n == "garage") {
    // Back to the canvas garage this one is reached from.
    world().LoadScene(kCanvasGarage);
  } else {
    return false;
  }
  return true;
}
