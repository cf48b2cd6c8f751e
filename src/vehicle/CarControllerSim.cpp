// The car's part in headless runs: the "controls 0|1|2" event, the per-step trace columns and
// the summary fields.

#include <string>
#include <vector>

#include "platform/app/GameHooks.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "shared/UiGamePlayState.h"
#include "state/SO_MainManager.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"

namespace {

// Connects the car to headless runs through three hooks that one registration step adds: a
// scripted input event, a row of trace values and a set of summary fields. The two reporting hooks
// look the car up afresh on each call, so they keep no pointer that could outlive it. Values that
// CarController holds as statics are reported even when no car exists.
std::string Flag(bool b) { return b ? "1" : "0"; }

CarController* LiveCar(tw::World& w) { return w.FindObjectOfType<CarController>(); }

}  // namespace

TW_REGISTRATION(CarSimHooks) {
  // The first function returns an empty string to accept the arguments, or the message to show.
  // The second hands a[0] to std::stoi with no check of its own, so it relies on the first having
  // let through a single "0", "1" or "2".
  tw::GameHooks::AddSimInput(
      {"controls",
       [](const std::vector<std::string>& a) -> std::string {
         if (a.size() == 1 && (a[0] == "0" || a[0] == "1" || a[0] == "2")) return "";
         return "controls takes one scheme number: 0 (tilt), 1 (buttons) or 2 (steering wheel)";
       },
       [](tw::World&, const std::vector<std::string>& a) {
         SO_MainManager* settings = SO_MainManager::Instance();
         if (!settings) {
           tw::Log::Error("controls {}: the settings record SO_MainManager is missing", a[0]);
           return;
         }
         settings->FncChangeControls(std::stoi(a[0]));
       }});

  tw::GameHooks::AddTraceColumns(
      {{"actualSpeed", "isDoubleSpeed", "RPM", "currentGear", "x", "z", "moveHorizontal",
        "rotationFromAcc", "isAccelerating", "IsBrakesOn", "hasCrashed"},
       [](tw::World& w, std::vector<std::string>& out) {
         CarController* car = LiveCar(w);
         // Values match the column names above by position, eleven of each. A missing car value is
         // pushed as an empty string, not skipped, or the flags after it would shift left.
         out.push_back(tw::TraceNumber(CarController::actualSpeed));
         out.push_back(tw::TraceNumber(CarController::isDoubleSpeed));
         out.push_back(tw::TraceNumber(CarController::RPM));
         out.push_back(tw::TraceNumber(CarController::currentGear));
         // Per-car values stay empty while the scene has no car.
         out.push_back(car ? tw::TraceNumber(car->transform().position().x) : "");
         out.push_back(car ? tw::TraceNumber(car->transform().position().z) : "");
         out.push_back(car ? tw::TraceNumber(car->moveHorizontal) : "");
         out.push_back(car ? tw::TraceNumber(car->rotationFromAcc) : "");
         out.push_back(Flag(AccelerationIndicator::isAccelerating));
         out.push_back(Flag(shared::UiGamePlay.IsBrakesOn));
         out.push_back(Flag(CarController::hasCrashed));
       }});

  tw::GameHooks::AddSummary([](tw::World& w, tw::SummaryFields& f) {
    CarController* car = LiveCar(w);
    f.emplace_back("carName", tw::JsonString(CarController::carName));
    f.emplace_back("accelerationFactor", tw::JsonNumber(CarController::accelerationFactor));
    f.emplace_back("handlingFactor", car ? tw::JsonNumber(car->handlingFactor) : "null");
    f.emplace_back("brakesFactor", car ? tw::JsonNumber(car->brakesFactor) : "null");
    f.emplace_back("maxSpeed", tw::JsonNumber(CarController::maxSpeed));
    f.emplace_back("maxGear", car ? tw::JsonNumber(car->maxGear) : "null");
    f.emplace_back("actualSpeed", tw::JsonNumber(CarController::actualSpeed));
    f.emplace_back("RPM", tw::JsonNumber(CarController::RPM));
    f.emplace_back("currentGear", tw::JsonNumber(CarController::currentGear));
    // Without a car the static thisPosition stands in, so x, y and z are written as numbers either
    // way, while the per-car factors above turn into a bare JSON null.
    const tw::Vec3 p = car ? car->transform().position() : CarController::thisPosition;
    f.emplace_back("x", tw::JsonNumber(p.x));
    f.emplace_back("y", tw::JsonNumber(p.y));
    f.emplace_back("z", tw::JsonNumber(p.z));
  });
}
