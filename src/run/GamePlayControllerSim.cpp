// The run controller's part in headless runs: per-step trace columns of the run's totals and
// spawner, and the summary fields with every cash value.

#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/GameHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "run/GamePlayController.h"
#include "shared/CarControllerState.h"

// Connects the run controller to headless runs through three hooks: a startup step that applies
// the no-traffic option, a set of trace columns and the closing summary. The totals are read
// through the controller's static references to shared state, so they are available without an
// instance. The spawner's tier and limit belong to an instance and are looked up for each trace
// row.
TW_REGISTRATION(RunSimHooks) {
  tw::GameHooks::AddStartup([](tw::World&, const tw::AppOptions& o) {
    // Has to be set before the controller's OnStart, which places the first nine cars if
    // CanSpawnTraffic agrees.
    GamePlayController::trafficDisabled = o.noTraffic;
  });
  tw::GameHooks::AddTraceColumns(
      {{"distTraveled", "finalScore", "totalOvertakes", "overtakesCounter", "checkpointsCount",
        "checkpointsCash", "traffic", "SpawnsPerSecond", "TrafficLimit", "isGameEnded",
        "timeScale"},
       [](tw::World& w, std::vector<std::string>& out) {
         // The controller's own values stay empty while the scene has none.
         GamePlayController* run = w.FindObjectOfType<GamePlayController>();
         // The values are matched to the column names by position, so the eleven pushes must keep
         // the order of the list above.
         out.push_back(tw::TraceNumber(GamePlayController::distTraveled));
         out.push_back(tw::TraceNumber(GamePlayController::finalScore));
         out.push_back(tw::TraceNumber(GamePlayController::totalOvertakes));
         out.push_back(std::to_string(shared::CarController.overtakesCounter));
         out.push_back(std::to_string(GamePlayController::checkpointsCount));
         out.push_back(std::to_string(GamePlayController::checkpointsCash));
         out.push_back(std::to_string(w.CountWithTag("trafficCar")));
         // An entry is pushed even without a controller; leaving it out would shift the later
         // columns.
         out.push_back(run ? std::to_string(run->SpawnsPerSecond) : "");
         out.push_back(run ? tw::TraceNumber(run->TrafficLimit) : "");
         out.push_back(GamePlayController::isGameEnded ? "1" : "0");
         out.push_back(tw::TraceNumber(w.time().timeScale));
       }});

  tw::GameHooks::AddSummary([](tw::World&, tw::SummaryFields& f) {
    f.emplace_back("finalScore", tw::JsonNumber(GamePlayController::finalScore));
    // Uses distanceTravelled because distTraveled is reset to 0 once the run has ended.
    f.emplace_back("distanceTravelled", tw::JsonNumber(GamePlayController::distanceTravelled));
    f.emplace_back("totalHighSpeed", tw::JsonNumber(GamePlayController::totalHighSpeed));
    f.emplace_back("totalOvertakes", tw::JsonNumber(GamePlayController::totalOvertakes));
    f.emplace_back("checkpointsCount", std::to_string(GamePlayController::checkpointsCount));
    f.emplace_back("checkpointsCash", std::to_string(GamePlayController::checkpointsCash));
    f.emplace_back("distanceCash", std::to_string(GamePlayController::distanceCash));
    f.emplace_back("highSpeedCash", std::to_string(GamePlayController::highSpeedCash));
    f.emplace_back("overtakesCash", std::to_string(GamePlayController::overtakesCash));
    f.emplace_back("totalCash", std::to_string(GamePlayController::totalCash));
  });
}
