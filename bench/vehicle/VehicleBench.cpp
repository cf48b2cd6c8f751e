// Cost of one physics step of the player car: its own step logic alone, and a whole headless
// frame of one step (the car's step, the physics world step and the contact pass).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "hud/UiGamePlay.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Material.h"
#include "platform/tween/Tweens.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"

namespace {

// A level with only the player car (the vehicle tests' Comet: 4 gears, wheels, skid marks).
struct CarScene {
  CarScene() {
    tw::Resources::SetRoots({std::string(TW_SOURCE_DIR) + "/tests/fixtures/vehicle"});
    world.MakeCurrent();
    tw::InstallPhysics(world);
    tw::InstallTweens(world);
    input = tw::InstallInput(world, {});
    SO_MainManager::SetInstance(&settings);
    settings.ControlType = static_cast<int>(ControlTypes::Buttons);
    ClassCars entry;
    entry.PlayerCar = tw::Resources::LoadTemplate("Cars/Comet");
    entry.SO_VehicleColors = &colors;
    entry.CurSpeed = 60;
    entry.CurHandling = 40;
    entry.CurBraking = 40;
    cars.ClsCars = {entry};
    ClassColors red;
    red.Name = "Red";
    red.AssociatedMaterial = paint.get();
    colors.ClsColors = {red};
    SO_PlayerVehicles::SetInstance(&cars);
    CarController::xLimitLeft = -50;
    CarController::xLimitRight = 50;
    car = world.Instantiate(*entry.PlayerCar)->GetComponent<CarController>();
    world.StepFrame();  // the creation step and the first physics step
  }
  ~CarScene() {
    world.Shutdown();
    SO_PlayerVehicles::ResetInstance();
    SO_MainManager::ResetInstance();
    tw::Resources::Clear();
  }

  // Accelerates for 1000 steps, coasts with the brake for 300, weaving left and right, and
  // brings the car back near the origin so that positions stay small.
  void Drive(long i) {
    const long phase = i % 1300;
    AccelerationIndicator::isAccelerating = phase < 1000;
    UiGamePlay::IsBrakesOn = phase >= 1100;
    input->SetVirtualAxis("Horizontal", this, (i / 50) % 2 ? 1.0f : -1.0f);
    if (phase == 0) body()->SetPosition({0, CarController::yStart, 0});
  }
  tw::Rigidbody* body() { return car->gameObject()->GetComponent<tw::Rigidbody>(); }

  tw::World world;
  tw::Input* input = nullptr;
  SO_MainManager settings;
  SO_PlayerVehicles cars;
  SO_Colors colors;
  std::shared_ptr<tw::Material> paint = std::make_shared<tw::Material>("Red_Paint");
  CarController* car = nullptr;
};

// The car's own step: driving model, steering, attitude, wheels, skid marks.
void BM_CarStepLogic(benchmark::State& state) {
  CarScene scene;
  long i = 0;
  for (auto _ : state) {
    scene.Drive(i++);
    scene.car->OnPhysicsStep();
  }
}
BENCHMARK(BM_CarStepLogic)->Unit(benchmark::kMicrosecond);

// A headless frame of one physics step with the car in it.
void BM_CarFrame(benchmark::State& state) {
  CarScene scene;
  long i = 0;
  for (auto _ : state) {
    scene.Drive(i++);
    scene.world.StepFrame();
  }
}
BENCHMARK(BM_CarFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
