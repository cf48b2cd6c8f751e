// Shared steps of the shipped-garage tests: presses as a player makes them (an active button by
// its object name, clicked), the platform's car change waited out, and the garage's page states.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "garage/UiMainMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "shared/ShowroomPlatformRotateState.h"

namespace content_test {

// Clicks the active object of that name (as `sim --input`'s press does). False when there is none.
inline bool PressButton(tw::World& w, const std::string& name) {
  tw::GameObject* g = w.Find(name);
  return g && g->SendMessage("Click");
}

// Steps frames until `done` holds, at most `frames`; returns whether it held.
inline bool StepUntil(tw::World& w, const std::function<bool()>& done, int frames) {
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    w.StepFrame();
  }
  return done();
}

// Waits until the platform has changed the car and come back to rest.
inline bool WaitForPlatform(tw::World& w) {
  return StepUntil(
      w,
      [] { return !shared::ShowroomPlatformRotate.goDown && !shared::ShowroomPlatformRotate.ComeUp; },
      600);
}

// One state of the garage a player reaches by pressing buttons from the main page.
struct GaragePage {
  const char* name;
  std::vector<const char*> presses;  // in order, each followed by a few frames
  int bank = 0;                      // cash in the save before the garage starts
};

// Every page and pop-up of the garage, reached from its main page.
inline const std::vector<GaragePage>& GaragePages() {
  static const std::vector<GaragePage> pages = {
      {"main", {}},
      {"vehicle-selection", {"Btn_VehicleSelection"}},
      {"paints", {"Btn_VehicleSelection", "Btn_Paints"}},
      {"wheels", {"Btn_VehicleSelection", "Btn_Wheels"}},
      {"car-for-sale", {"Btn_VehicleSelection", "Btn_NextVehicle"}},
      {"buy-car", {"Btn_VehicleSelection", "Btn_NextVehicle", "Btn_BuyVehicle"}, 100000},
      {"free-cash", {"Btn_VehicleSelection", "Btn_NextVehicle", "Btn_BuyVehicle"}, 10},
      {"level-selection", {"Btn_LevelSelection"}},
      {"settings", {"Btn_Settings"}},
      {"quit", {"Btn_Quit"}},
      {"more-apps", {"Btn_MoreApps"}},
      {"loading", {"Btn_LevelSelection", "Btn_S2_Highway"}},
  };
  return pages;
}

// Drives the garage from its main page into `page`: each press, then frames until the platform
// rests. Returns "" or the press that found no button.
inline std::string OpenGaragePage(tw::World& w, const GaragePage& page) {
  for (const char* press : page.presses) {
    if (!PressButton(w, press)) return std::string("no active button ") + press;
    // The loading screen switches scenes within a few frames: show its first one.
    if (std::string(press).rfind("Btn_S2_", 0) == 0) return "";
    w.StepFrame();
    if (!WaitForPlatform(w)) return std::string("the platform did not come to rest after ") + press;
    w.StepFrame();
  }
  return "";
}

}  // namespace content_test
