// The garage's part in headless runs: per-step trace columns and summary fields of the car shown,
// the pending sale, the showroom platform, the active scene and the loading screen. Outside a
// menu scene the columns stay empty and the summary leaves them out.
#include <string>
#include <vector>

#include "garage/DragMenuScript.h"
#include "garage/UiMainMenu.h"
#include "platform/app/GameHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "shared/ShowroomPlatformRotateState.h"
#include "shared/UiLoadingState.h"
#include "state/SO_PlayerVehicles.h"

namespace {

const char* ItemTypeName(ItemTypes t) {
  switch (t) {
    case ItemTypes::Car: return "Car";
    case ItemTypes::Paint: return "Paint";
    case ItemTypes::Wheels: return "Wheels";
    case ItemTypes::Upgrade: return "Upgrade";
    case ItemTypes::None: break;
  }
  return "None";
}

// Every value of a garage row, as text; `json` picks the summary's forms (true / false, quoted
// names) over the trace's (1 / 0, bare names).
struct GarageValues {
  std::vector<std::pair<const char*, std::string>> fields;
};

GarageValues Collect(tw::World& w, UiMainMenu& g, bool json) {
  auto flag = [json](bool b) -> std::string { return json ? (b ? "true" : "false") : (b ? "1" : "0"); };
  auto text = [json](const std::string& s) { return json ? tw::JsonString(s) : s; };
  auto none = [json] { return json ? std::string("null") : std::string(); };
  GarageValues v;
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  ClassCars* car = g.ShownCar();
  SO_Colors* paints = car ? car->SO_VehicleColors.get() : nullptr;
  SO_Wheels* sets = car ? car->SO_VehicleWheels.get() : nullptr;
  v.fields.emplace_back("carIndex", std::to_string(UiMainMenu::carIndex));
  if (!json) v.fields.emplace_back("CurVehicleId", cars ? std::to_string(cars->CurVehicleId) : none());
  v.fields.emplace_back("moneyInBank", std::to_string(g.moneyInBank));
  v.fields.emplace_back("CurSpeed", car ? std::to_string(car->CurSpeed) : none());
  v.fields.emplace_back("CurHandling", car ? std::to_string(car->CurHandling) : none());
  v.fields.emplace_back("CurBraking", car ? std::to_string(car->CurBraking) : none());
  v.fields.emplace_back("Unlocked", car ? flag(car->Unlocked) : none());
  v.fields.emplace_back("CurColorId", paints ? std::to_string(paints->CurColorId) : none());
  v.fields.emplace_back("CurWheelsId", sets ? std::to_string(sets->CurWheelsId) : none());
  v.fields.emplace_back("ItemType", text(ItemTypeName(g.ItemType)));
  v.fields.emplace_back("transactionCost", std::to_string(UiMainMenu::transactionCost));
  v.fields.emplace_back("platformHeight", json ? tw::JsonNumber(g.PlatformHeight())
                                               : tw::TraceNumber(g.PlatformHeight()));
  v.fields.emplace_back("goDown", flag(shared::ShowroomPlatformRotate.goDown));
  v.fields.emplace_back("ComeUp", flag(shared::ShowroomPlatformRotate.ComeUp));
  // The showroom camera's yaw, which a drag turns.
  DragMenuScript* orbit = w.FindObjectOfType<DragMenuScript>();
  v.fields.emplace_back("orbitYaw", orbit ? (json ? tw::JsonNumber(orbit->x) : tw::TraceNumber(orbit->x))
                                          : none());
  if (!json) v.fields.emplace_back("scene", w.activeSceneName());
  return v;
}

// The trace's column names, in the order Collect writes them.
std::vector<std::string> TraceNames() {
  return {"carIndex", "CurVehicleId", "moneyInBank", "CurSpeed",  "CurHandling",     "CurBraking",
          "Unlocked", "CurColorId",   "CurWheelsId", "ItemType",  "transactionCost", "platformHeight",
          "goDown",   "ComeUp",       "orbitYaw",    "scene",     "loadingPercentage"};
}

}  // namespace

TW_REGISTRATION(GarageSimHooks) {
  tw::GameHooks::AddTraceColumns(
      {TraceNames(), [](tw::World& w, std::vector<std::string>& out) {
         UiMainMenu* g = w.FindObjectOfType<UiMainMenu>();
         if (!g) return;  // not a menu scene: the cells stay empty
         for (auto& [key, value] : Collect(w, *g, false).fields) out.push_back(value);
         out.push_back(shared::UiLoading.lastPercentage >= 0
                           ? std::to_string(shared::UiLoading.lastPercentage)
                           : std::string());
       }});
  // The scene's name ("scene") and the selected car ("CurVehicleId") are in every summary
  // already.
  tw::GameHooks::AddSummary([](tw::World& w, tw::SummaryFields& f) {
    UiMainMenu* g = w.FindObjectOfType<UiMainMenu>();
    if (!g) return;
    for (auto& [key, value] : Collect(w, *g, true).fields) f.emplace_back(key, value);
    // The loading screen reports its percentage once it has shown one.
    if (shared::UiLoading.lastPercentage < 0) f.emplace_back("loadingPercentage", "null");
  });
}
