// Fixture of the run controller tests: the car tests' headless World plus this folder's
// templates, a run controller with or without a car, and texts and badges to watch.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "vehicle/VehicleTestSupport.h"

namespace run_test {

class RunTest : public vehicle_test::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    tw::Resources::SetRoots({tw::test::SourceDir() + "/tests/fixtures/vehicle",
                             tw::test::SourceDir() + "/tests/run/fixtures"});
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      if (level == tw::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    tw::Log::SetSink({});
    VehicleTest::TearDown();
  }


  // A run controller on "GameController", assembled switched off as content is. With a car,
  // the catalogue holds the fixture car and the scene a placeholder; without, the run has no
  // car (its one error is expected) and every car value is the test's to set.
  GamePlayController* Controller(bool withCar, const std::string& scene = "S2_Desert") {
    EXPECT_TRUE(world.LoadSceneNow(scene));
    camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    tw::GameObject* o = world.CreateObject("GameController");
    o->SetActive(false);
    auto* run = o->AddComponent<GamePlayController>();
    if (withCar) {
      Catalogue({});
      run->playerObj = world.CreateObject("PlayerCar");
    }
    run->Lanes = {-2, 0, 2};
    run->trafficCarY = 0.25f;
    run->TrafficLimit = 10;
    for (const char* t : {"Traffic/Sedan", "Traffic/Truck"})
      run->trafficCars.emplace_back(tw::Resources::LoadTemplate(t));
    o->SetActive(true);
    return run;
  }

  // A started run without a car: the start's error about the missing car is dropped.
  GamePlayController* Bare() {
    GamePlayController* run = Controller(false);
    Step();
    EXPECT_EQ(errors.size(), 1u);
    errors.clear();
    return run;
  }

  tw::TextMesh* Text3D(const std::string& name) {
    return world.CreateObject(name)->AddComponent<tw::TextMesh>();
  }
  tw::Text* HudText(UiGamePlay* hud, const std::string& name) {
    return world.CreateObject(name, &hud->transform())->AddComponent<tw::Text>();
  }
  // The run HUD with the panels and texts the run controller writes.
  UiGamePlay* RunHud() {
    UiGamePlay* hud = Hud();
    hud->Ui.Panels.HighSpeed = world.CreateObject("HighSpeed", &hud->transform());
    hud->Ui.Panels.ComboOvertakes = world.CreateObject("ComboOvertakes", &hud->transform());
    hud->Ui.Texts.Speed = HudText(hud, "Speed");
    hud->Ui.Texts.Distance = HudText(hud, "Distance");
    hud->Ui.Texts.HighSpeed = HudText(hud, "HighSpeedText");
    hud->Ui.Texts.OverTakes = HudText(hud, "OverTakes");
    return hud;
  }

  // Places `count` stand-ins for live traffic.
  void AliveTraffic(int count) {
    for (int i = 0; i < count; ++i) world.CreateObject("Alive")->SetTag("trafficCar");
  }
  size_t TrafficCount() const { return world.CountWithTag("trafficCar"); }

  std::vector<std::string> errors;
};

}  // namespace run_test
