// Shared fixture of the race tests: a headless World with physics, tweens and input on a race
// scene, the four lane points, opponents and traffic built in code, the fixture player car from
// a one-car catalogue, a race controller with its texts and images, and a save in memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Material.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/AICar.h"
#include "race/FinishRace.h"
#include "race/FrontCheck.h"
#include "race/LeftSIdeCheck.h"
#include "race/LevelHandler.h"
#include "race/RightSIdeCheck.h"
#include "shared/ClassWideState.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "support/TestSupport.h"
#include "vehicle/CarController.h"

namespace race_test {

inline constexpr float kDt = 0.02f;
// The fixture road: four lanes two units apart.
inline const std::vector<float> kLanes{-3.0f, -1.0f, 1.0f, 3.0f};

// What an opponent is made of.
struct OpponentSetup {
  std::string name = "Rico";
  int lane = 1;         // 0..3, also its x (kLanes) and laneId
  float z = 0;
  float accelerationFactor = 30;  // 3 gears, maxSpeed 112
  float brakesFactor = 30;
  float handlingFactor = 20;
  float turnSpeed = 15;
  bool active = true;   // inactive opponents wait for the level handler
  bool sensors = true;  // the nine ray sensors
};

class RaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::PrefStore::SetCurrent(&prefs);
    tw::Resources::SetRoots({tw::test::SourceDir() + "/tests/fixtures/vehicle"});
    world.MakeCurrent();
    world.random().Seed(11);
    tw::InstallPhysics(world);
    tw::InstallTweens(world);
    tw::InstallInput(world, {});
    world.SetSceneBuilder([](tw::World&, const std::string&) { return true; });
    world.LoadSceneNow("S2_Highway 1");
    SO_MainManager::SetInstance(&settings);
    SO_PlayerVehicles::SetInstance(&cars);
    shared::ResetClassWideState();
    shared::GamePlayController.LanesForLaneChange = kLanes;
    CarController::xLimitLeft = -4;
    CarController::xLimitRight = 4;
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      if (level == tw::LogLevel::Error) errors.emplace_back(line);
    });
  }

  void TearDown() override {
    tw::Log::SetSink({});
    world.Shutdown();
    SO_PlayerVehicles::ResetInstance();
    SO_MainManager::ResetInstance();
    tw::Resources::Clear();
    tw::PrefStore::SetCurrent(nullptr);
    shared::ResetClassWideState();
  }

  // The objects tagged "Target1".."Target4" on the four lanes.
  void Targets(float y = 0, float z = 0) {
    for (int i = 0; i < 4; ++i) {
      tw::GameObject* t = world.CreateObject("Target" + std::to_string(i + 1));
      t->SetTag("Target" + std::to_string(i + 1));
      t->transform().SetPosition({kLanes[static_cast<size_t>(i)], y, z});
    }
  }

  // A sensor child of `parent` at a local position, its forward axis turned by `yaw` degrees.
  template <typename S>
  S* Sensor(tw::GameObject* parent, const std::string& name, const tw::Vec3& local, float yaw) {
    tw::GameObject* o = world.CreateObject(name, &parent->transform());
    o->transform().SetLocalPosition(local);
    o->transform().SetLocalEulerAngles({0, yaw, 0});
    return o->AddComponent<S>();
  }

  // An opponent tagged "opponents": a dynamic box body with the driver and, unless asked
  // otherwise, three forward sensors on its nose and three on each side.
  AICar* Opponent(const OpponentSetup& s = {}) {
    tw::GameObject* o = world.CreateObject(s.name);
    o->SetActive(false);
    o->SetTag("opponents");
    const float x = kLanes[static_cast<size_t>(s.lane)];
    o->transform().SetPosition({x, 0, s.z});
    auto* box = o->AddComponent<tw::BoxCollider>();
    box->center = {0, 0.5f, 0};
    box->size = {1.1f, 0.8f, 2.3f};
    auto* rb = o->AddComponent<tw::Rigidbody>();
    rb->useGravity = false;
    rb->constraints = tw::RigidbodyConstraints::FreezeRotation;
    auto* ai = o->AddComponent<AICar>();
    ai->carName = s.name;
    ai->accelerationFactor = s.accelerationFactor;
    ai->brakesFactor = s.brakesFactor;
    ai->handlingFactor = s.handlingFactor;
    ai->turnSpeed = s.turnSpeed;
    ai->xStart = x;
    ai->yStart = 0;
    ai->xLimitRight = 4;
    ai->laneId = static_cast<AICar::laneNumber>(s.lane);
    ai->knockOutText = KnockOutText();
    if (s.sensors) {
      for (int i = 0; i < 3; ++i) {
        const float side = 0.45f * static_cast<float>(i - 1);
        Sensor<FrontCheck>(o, "Front" + std::to_string(i), {side, 0.5f, 1.2f}, 0);
        const float along = 0.9f * static_cast<float>(i - 1);
        Sensor<LeftSIdeCheck>(o, "Left" + std::to_string(i), {-0.6f, 0.5f, along}, -90);
        Sensor<RightSIdeCheck>(o, "Right" + std::to_string(i), {0.6f, 0.5f, along}, 90);
      }
    }
    if (s.active) o->SetActive(true);
    return ai;
  }

  // A box with a tag (a traffic car by default): static, or a frozen dynamic body as the run's
  // traffic has.
  tw::GameObject* Box(const tw::Vec3& position, const std::string& tag = "trafficCar",
                      int layer = 0, bool body = false, const tw::Vec3& size = {1.1f, 0.8f, 2.3f}) {
    tw::GameObject* o = world.CreateObject(tag + "Box");
    o->SetTag(tag);
    o->SetLayer(layer);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<tw::BoxCollider>();
    box->center = {0, 0.5f, 0};
    box->size = size;
    if (body) {
      auto* rb = o->AddComponent<tw::Rigidbody>();
      rb->useGravity = false;
      rb->constraints = tw::RigidbodyConstraints::FreezeAll;
    }
    return o;
  }

  // The one knock-out message of the scene (made on first use, hidden).
  tw::Text* KnockOutText() {
    if (!knockOut) {
      tw::GameObject* o = world.CreateObject("Txt_KnockOut");
      knockOut = o->AddComponent<tw::Text>();
      o->SetActive(false);
    }
    return knockOut;
  }

  // The fixture car of the vehicle tests as the selected car, copied into the World.
  CarController* PlayerCar(const tw::Vec3& position = {0, 0.5f, 0}) {
    ClassCars car;
    car.PlayerCar = tw::Resources::LoadTemplate("Cars/Comet");
    car.SO_VehicleColors = &colors;
    car.CurSpeed = 30;
    car.CurHandling = 0;
    car.CurBraking = 50;
    cars.ClsCars = {car};
    cars.CurVehicleId = 0;
    ClassColors red;
    red.Name = "Red";
    red.AssociatedMaterial = paint.get();
    colors.ClsColors = {red};
    colors.CurColorId = 0;
    EXPECT_TRUE(car.PlayerCar);
    if (!car.PlayerCar) return nullptr;
    tw::GameObject* copy = world.Instantiate(*car.PlayerCar, position, tw::Quat(1, 0, 0, 0));
    return copy->GetComponent<CarController>();
  }

  // The race controller on a finish-line trigger spanning the road, with its texts and images.
  FinishRace* Race(int mapSize) {
    tw::GameObject* o = world.CreateObject("FinishLine");
    o->SetActive(false);
    // Out of the way until the race places it.
    o->transform().SetPosition({0, 0, -500});
    auto* box = o->AddComponent<tw::BoxCollider>();
    box->isTrigger = true;
    box->size = {10, 4, 1};
    auto* race = o->AddComponent<FinishRace>();
    race->mapSize = mapSize;
    auto text = [&](const char* name, bool shown) {
      tw::GameObject* t = world.CreateObject(name);
      t->SetActive(shown);
      return t->AddComponent<tw::Text>();
    };
    auto image = [&](const char* name) {
      tw::GameObject* t = world.CreateObject(name);
      t->SetActive(false);
      return t->AddComponent<tw::Image>();
    };
    race->coundDownText = text("Txt_CountDown", false);
    race->totalPlayerText = text("Txt_TotalPlayers", true);
    race->coinsText = text("Txt_Coins", true);
    race->playerPosiiton = text("Txt_PlayerPosition", true);
    race->gameplayPosition = text("Txt_LivePosition", true);
    race->levelCompled = image("Img_LevelComplete");
    race->levelFailed = image("Img_LevelFailed");
    race->coinsText->text = "0";
    tw::GameObject* stop = world.CreateObject("CameraStop");
    stop->SetTag("CameraStop");
    o->SetActive(true);
    return race;
  }

  // The level handler over `list` (its set-up runs now, by UiMainMenu.levelNumber).
  LevelHandler* Handler(const std::vector<AICar*>& list) {
    tw::GameObject* o = world.CreateObject("LevelHandler");
    o->SetActive(false);
    auto* h = o->AddComponent<LevelHandler>();
    for (AICar* a : list) h->opponents.emplace_back(a->gameObject());
    o->SetActive(true);
    return h;
  }

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.StepFrame();
  }
  // Whole steps of game time.
  void Run(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  static float X(const tw::Component* c) { return c->transform().position().x; }
  static float Z(const tw::Component* c) { return c->transform().position().z; }
  static tw::Rigidbody* Body(const tw::Component* c) {
    return c->gameObject()->GetComponent<tw::Rigidbody>();
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  SO_MainManager settings;
  SO_PlayerVehicles cars;
  SO_Colors colors;
  std::shared_ptr<tw::Material> paint = std::make_shared<tw::Material>("Red_Paint");
  tw::Text* knockOut = nullptr;
  std::vector<std::string> errors;
};

}  // namespace race_test
