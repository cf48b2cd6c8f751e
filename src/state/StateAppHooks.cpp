// How the saved state meets the application: a run that starts straight in a level still loads
// the save (a MainManager is added when the first scene has none), `--car` picks the car as
// the garage would, and headless summaries report the bank, the selected car and the control
// scheme.

#include "platform/app/CommandLine.h"
#include "platform/app/GameHooks.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "state/MainManager.h"
#include "state/Prefs.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"


TW_REGISTRATION(StateAppHooks) {
  tw::GameHooks::AddStartup([](tw::World& w, const tw::AppOptions& o) {
    auto first = std::make_shared<bool>(true);
    std::optional<int> car = o.car;
    w.AddStageHandler(tw::Stage::SceneLoaded, [&w, first, car] {
      if (!*first) return;
      *first = false;
      if (!w.FindObjectOfType<MainManager>(true))
        w.CreateObject("MainManager")->AddComponent<MainManager>();
      if (!car) return;
      SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
      int count = cars ? static_cast<int>(cars->ClsCars.size()) : 0;
      if (*car >= count) {
        tw::Log::Error("--car {}: the catalogue has {} cars (0 to {}); keeping car {}", *car, count,
                       count - 1, cars ? cars->CurVehicleId : 0);
        return;
      }
      cars->CurVehicleId = *car;
    });
  });
  tw::GameHooks::SetSavedQuality(
      [] { return tw::PrefStore::Current().GetInt(Prefs::QualityLevel, 0); });
  tw::GameHooks::AddSummary([](tw::World&, tw::SummaryFields& f) {
    f.emplace_back("MoneyInBank",
                   std::to_string(tw::PrefStore::Current().GetInt(Prefs::MoneyInBank, 0)));
    if (SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance())
      f.emplace_back("CurVehicleId", std::to_string(cars->CurVehicleId));
    if (SO_MainManager* settings = SO_MainManager::Instance())
      f.emplace_back("ControlType", std::to_string(settings->ControlType));
  });
}
