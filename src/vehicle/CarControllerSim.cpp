// The car's part in headless runs: the "controls 0|1|2" event, the per-step trace columns and
// the summary fields.
#include <fmt/format.h>

#include <cmath>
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

// Nine significant digits read back as the same float, so traces compare exactly.
std::string Num(float v) { return fmt::format("{:.9g}", v); }
// The same as a JSON value (JSON has no NaN or infinities).
std::string Json(float v) { return std::isfinite(v) ? Num(v) : std::string("null"); }
std::string Flag(bool b) { return b ? "1" : "0"; }

std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += fmt::format("\\u{:04x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

CarController* LiveCar(tw::World& w) { return w.FindObjectOfType<CarController>(); }

}  // namespace

TW_REGISTRATION(CarSimHooks) {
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
         out.push_back(Num(CarController::actualSpeed));
         out.push_back(Num(CarController::isDoubleSpeed));
         out.push_back(Num(CarController::RPM));
         out.push_back(Num(CarController::currentGear));
         // Per-car values stay empty while the scene has no car.
         out.push_back(car ? Num(car->transform().position().x) : "");
         out.push_back(car ? Num(car->transform().position().z) : "");
         out.push_back(car ? Num(car->moveHorizontal) : "");
         out.push_back(car ? Num(car->rotationFromAcc) : "");
         out.push_back(Flag(AccelerationIndicator::isAccelerating));
         out.push_back(Flag(shared::UiGamePlay.IsBrakesOn));
         out.push_back(Flag(CarController::hasCrashed));
       }});

  tw::GameHooks::AddSummary([](tw::World& w, tw::SummaryFields& f) {
    CarController* car = LiveCar(w);
    f.emplace_back("carName", JsonText(CarController::carName));
    f.emplace_back("accelerationFactor", Json(CarController::accelerationFactor));
    f.emplace_back("handlingFactor", car ? Json(car->handlingFactor) : "null");
    f.emplace_back("brakesFactor", car ? Json(car->brakesFactor) : "null");
    f.emplace_back("maxSpeed", Json(CarController::maxSpeed));
    f.emplace_back("maxGear", car ? Json(car->maxGear) : "null");
    f.emplace_back("actualSpeed", Json(CarController::actualSpeed));
    f.emplace_back("RPM", Json(CarController::RPM));
    f.emplace_back("currentGear", Json(CarController::currentGear));
    const tw::Vec3 p = car ? car->transform().position() : CarController::thisPosition;
    f.emplace_back("x", Json(p.x));
    f.emplace_back("y", Json(p.y));
    f.emplace_back("z", Json(p.z));
  });
}
