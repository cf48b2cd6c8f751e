// Shared fixture of the car tests: a headless World with physics, tweens and input, a settings
// record and a one-car catalogue built in code, the fixture content (car and wheel-set
// templates) and helpers to spawn the car and step it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hud/UiGamePlay.h"
#include "platform/content/Resources.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Material.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/Tweens.h"
#include "run/GamePlayController.h"
#include "shared/ClassWideState.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "support/TestSupport.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"

namespace vehicle_test {

// Counts the "StopCar" messages its object receives (a stand-in traffic car).
class StopCarProbe : public tw::Component {
 public:
  int stops = 0;
  void StopCar() { ++stops; }
};

// What the catalogue entry of the selected car holds.
struct CarSetup {
  std::string templatePath = "Cars/Comet";
  int curSpeed = 30;  // 3 gears, maxSpeed 112
  int curHandling = 0;
  int curBraking = 50;
};

inline constexpr float kDt = 0.02f;

class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::PrefStore::SetCurrent(&prefs);
    tw::Resources::SetRoots({tw::test::SourceDir() + "/tests/fixtures/vehicle"});
    world.MakeCurrent();
    tw::InstallPhysics(world);
    tw::InstallTweens(world);
    input = tw::InstallInput(world, {});
    world.SetSceneBuilder([](tw::World&, const std::string&) { return true; });
    SO_MainManager::SetInstance(&settings);
    SO_PlayerVehicles::SetInstance(&cars);
    ResetShared();
    camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
  }

  void TearDown() override {
    world.Shutdown();
    SO_PlayerVehicles::ResetInstance();
    SO_MainManager::ResetInstance();
    tw::Resources::Clear();
    tw::PrefStore::SetCurrent(nullptr);
    ResetShared();
  }

  // Class-wide values as a fresh process has them (they persist between runs otherwise).
  static void ResetShared() {
    shared::ResetClassWideState();
    // The fixture's road: lanes within ±5 at the body height its templates use.
    CarController::xLimitLeft = -5;
    CarController::xLimitRight = 5;
    CarController::yStart = 0.5f;
    AccelerationIndicator::Static = nullptr;
    SoundController::Static = nullptr;
  }


  // Makes the catalogue hold one car (the template at setup.templatePath) with a red paint.
  void Catalogue(const CarSetup& setup) {
    ClassCars car;
    car.PlayerCar = tw::Resources::LoadTemplate(setup.templatePath);
    car.SO_VehicleColors = &colors;
    car.CurSpeed = setup.curSpeed;
    car.CurHandling = setup.curHandling;
    car.CurBraking = setup.curBraking;
    cars.ClsCars = {car};
    cars.CurVehicleId = 0;
    ClassColors red;
    red.Name = "Red";
    red.AssociatedMaterial = redPaint.get();
    colors.ClsColors = {red};
    colors.CurColorId = 0;
  }

  // Copies the selected car into the World (its created and enabled hooks run at once).
  CarController* Spawn(const CarSetup& setup = {}) {
    Catalogue(setup);
    tw::GameObject* original = cars.ClsCars[0].PlayerCar.get();
    EXPECT_NE(original, nullptr) << setup.templatePath;
    if (!original) return nullptr;
    tw::GameObject* copy = world.Instantiate(*original);
    return copy->GetComponent<CarController>();
  }

  // Spawns the car and runs its first step (the creation step runs just before it).
  CarController* SpawnStarted(const CarSetup& setup = {}) {
    CarController* car = Spawn(setup);
    Step();
    return car;
  }

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.StepFrame();
  }

  void Frames(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  // Sets the speed the next step starts from: actualSpeed as the previous step left it, and the
  // speed factor it came from.
  static void StartFrom(float speed, float speedFactor) {
    CarController::actualSpeed = speed;
    CarController::isDoubleSpeed = speedFactor;
  }

  static tw::Rigidbody* Body(CarController* car) {
    return car->gameObject()->GetComponent<tw::Rigidbody>();
  }
  static tw::GameObject* Child(CarController* car, const std::string& path) {
    tw::Transform* t = car->transform().Find(path);
    return t ? t->gameObject() : nullptr;
  }

  static void SetSkidMark(CarController* car, const std::string& mark, bool on) {
    Child(car, mark)->GetComponent<tw::TrailRenderer>()->emitting = on;
  }
  static bool SkidMarkOn(CarController* car, const std::string& mark) {
    return Child(car, mark)->GetComponent<tw::TrailRenderer>()->emitting;
  }

  // A stand-in traffic car: a kinematic box with the given tag that counts "StopCar".
  tw::GameObject* Traffic(const std::string& tag, const tw::Vec3& position) {
    tw::GameObject* o = world.CreateObject("Traffic");
    o->SetTag(tag);
    o->transform().SetPosition(position);
    o->AddComponent<tw::BoxCollider>()->size = {1.8f, 1, 4};
    auto* rb = o->AddComponent<tw::Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    o->AddComponent<StopCarProbe>();
    return o;
  }

  // The run HUD with its four panels of the level end.
  UiGamePlay* Hud() {
    tw::GameObject* o = world.CreateObject("UiManager");
    auto* hud = o->AddComponent<UiGamePlay>();
    for (auto [field, name] : {std::pair{&ClsPanels::GamePlay, "GamePlay"},
                               {&ClsPanels::Pause, "Pause"},
                               {&ClsPanels::LevelComplete, "LevelComplete"},
                               {&ClsPanels::LevelFailed, "LevelFailed"}}) {
      tw::GameObject* panel = world.CreateObject(name, &o->transform());
      hud->Ui.Panels.*field = panel;
    }
    hud->Ui.Panels.LevelFailed->SetActive(false);
    return hud;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::Input* input = nullptr;
  SO_MainManager settings;
  SO_PlayerVehicles cars;
  SO_Colors colors;
  std::shared_ptr<tw::Material> redPaint = std::make_shared<tw::Material>("Red_Paint");
  tw::GameObject* camera = nullptr;
};

}  // namespace vehicle_test
