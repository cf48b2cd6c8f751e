// How a race meets the application: `--race-level N` sets the race level of a race scene started
// directly, and headless runs of a race scene trace the count-down, the live position, the
// finish counter and every opponent, and report the race's outcome in the summary.

#include <memory>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/GameHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "race/AICar.h"
#include "race/FinishRace.h"
#include "race/LevelHandler.h"
#include "shared/CarControllerState.h"
#include "shared/UiMainMenuState.h"

namespace {

const char* ResultName(const FinishRace& race) {
  switch (race.result) {
    case FinishRace::Result::Completed:
      return "completed";
    case FinishRace::Result::Failed:
      return "failed";
    case FinishRace::Result::Running:
      break;
  }
  // A crash before the line ends the race too (a scene without a race level holds no race).
  const bool crashedOut = shared::CarController.hasCrashed && race.placeAtCrossing == 0;
  return crashedOut && FinishRace::RaceIsSetUp() ? "failed" : "running";
}

// The opponents' trace columns: named after the opponents of the first race scene loaded.
void AddRaceColumns(tw::World& w) {
  auto names = std::make_shared<std::vector<std::string>>();
  if (LevelHandler* handler = w.FindObjectOfType<LevelHandler>(true))
    for (const tw::Ref<tw::GameObject>& o : handler->opponents)
      if (o) names->push_back(o->name());
  std::vector<std::string> columns = {"countdown", "livePosition", "counter", "stopGame"};
  for (const std::string& n : *names)
    for (const char* field : {".z", ".x", ".carSpeed", ".active", ".lane"}) columns.push_back(n + field);
  tw::GameHooks::AddTraceColumns(
      {columns, [names](tw::World& world, std::vector<std::string>& out) {
         FinishRace* race = world.FindObjectOfType<FinishRace>(true);
         if (!race) return;  // empty cells
         out.push_back(std::to_string(race->count));
         out.push_back(std::to_string(race->livePosition));
         out.push_back(std::to_string(race->counter));
         out.push_back(race->stopGame ? "1" : "0");
         LevelHandler* handler = world.FindObjectOfType<LevelHandler>(true);
         const size_t have = handler ? handler->opponents.size() : 0;
         for (size_t i = 0; i < names->size(); ++i) {
           tw::GameObject* o = i < have ? handler->opponents[i].get() : nullptr;
           AICar* ai = o && o->name() == (*names)[i] ? o->GetComponent<AICar>() : nullptr;
           if (!ai) {
             out.insert(out.end(), 5, std::string());
             continue;
           }
           const tw::Vec3 p = o->transform().position();
           out.push_back(tw::TraceNumber(p.z));
           out.push_back(tw::TraceNumber(p.x));
           out.push_back(tw::TraceNumber(ai->carSpeed));
           out.push_back(o->activeInHierarchy() ? "1" : "0");
           out.push_back(std::to_string(static_cast<int>(ai->laneId)));
         }
       }});
}

}  // namespace

TW_REGISTRATION(RaceSimHooks) {
  tw::GameHooks::AddStartup([](tw::World& w, const tw::AppOptions& o) {
    if (o.raceLevel) shared::UiMainMenu.levelNumber = *o.raceLevel;
    // Race columns join the trace only when the first scene is a race, so the traces of the
    // endless levels keep their columns.
    auto first = std::make_shared<bool>(true);
    w.AddStageHandler(tw::Stage::SceneLoaded, [&w, first] {
      if (!*first) return;
      *first = false;
      if (w.FindObjectOfType<FinishRace>(true)) AddRaceColumns(w);
    });
  });

  tw::GameHooks::AddSummary([](tw::World& w, tw::SummaryFields& f) {
    FinishRace* race = w.FindObjectOfType<FinishRace>(true);
    if (!race) return;
    f.emplace_back("raceLevel", std::to_string(shared::UiMainMenu.levelNumber));
    f.emplace_back("length", std::to_string(FinishRace::length));
    f.emplace_back("mapSize", std::to_string(race->mapSize));
    f.emplace_back("finishZ", tw::JsonNumber(race->transform().position().z));
    f.emplace_back("counter", std::to_string(race->counter));
    f.emplace_back("cars", std::to_string(race->opponentPlayers.size() + 1));
    f.emplace_back("place", race->placeAtCrossing > 0 ? std::to_string(race->placeAtCrossing) : "null");
    f.emplace_back("placeShown", race->placeAtResult > 0 ? std::to_string(race->placeAtResult) : "null");
    f.emplace_back("prize", std::to_string(race->prizePaid));
    f.emplace_back("result", tw::JsonString(ResultName(*race)));
  });
}
