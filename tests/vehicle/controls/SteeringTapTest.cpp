// A short tap of the steering input on the shipped highway, with every shipped car, under each
// control scheme, from the keyboard and from a controller's stick: the car moves, and once the
// input is released it stops moving sideways within half a second instead of sliding on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hud/UiGamePlay.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/tween/Tweens.h"
#include "run/GamePlayController.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "support/TestSupport.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"

namespace {

constexpr float kStep = 0.02f;   // one headless frame: one physics step
constexpr float kTap = 0.6f;     // seconds the input is held
constexpr float kSettle = 0.5f;  // seconds after the release by which the car has stopped
constexpr float kWatch = 2.0f;   // seconds it is then watched
constexpr float kMoved = 0.3f;   // units the tap must move the car at least
constexpr float kStill = 0.02f;  // units it may still drift while watched
// Stopped: sideways at under 5 % of the tap's fastest and under 10 cm/s (1 unit is 1 m).
constexpr float kStillShare = 0.05f, kStillSpeed = 0.1f;

enum class Device { Keys, Stick };

struct Case {
  ControlTypes scheme;
  Device device;
  float direction;  // -1 left, +1 right
};

std::string Describe(const Case& c, const std::string& car) {
  static const char* schemes[] = {"Accelerometer", "Buttons", "Steering"};
  return car + " / " + schemes[static_cast<int>(c.scheme)] + " / " +
         (c.device == Device::Keys ? "keys" : "stick") + (c.direction < 0 ? " / left" : " / right");
}

class SteeringTapTest : public ::testing::Test {
 protected:
  void TearDown() override { Stop(); }

  // The shipped highway with the catalogue's car `car`, no traffic, on a fresh in-memory save.
  void Start(int car) {
    prefs = std::make_unique<tw::PrefStore>();
    tw::PrefStore::SetCurrent(prefs.get());
    tw::Resources::SetRoots(
        {tw::test::SourceDir() + "/content", tw::test::BinaryDir() + "/generated"});
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    ASSERT_NE(SO_PlayerVehicles::Instance(), nullptr);
    SO_PlayerVehicles::Instance()->CurVehicleId = car;
    world = std::make_unique<tw::World>();
    world->MakeCurrent();
    tw::InstallPhysics(*world);
    tw::InstallTweens(*world);
    input = tw::InstallInput(*world, {});
    std::string error;
    ASSERT_TRUE(tw::Content::Install(*world, &error)) << error;
    GamePlayController::trafficDisabled = true;
    CarController::hasCrashed = false;
    ASSERT_TRUE(world->LoadSceneNow("S2_Highway"));
  }

  void Stop() {
    if (!world) return;
    world->Shutdown();
    world.reset();
    SO_PlayerVehicles::ResetInstance();
    SO_MainManager::ResetInstance();
    tw::Resources::Clear();
    tw::PrefStore::SetCurrent(nullptr);
    GamePlayController::trafficDisabled = false;
    AccelerationIndicator::isAccelerating = false;
    UiGamePlay::IsBrakesOn = false;
  }

  void Steps(float seconds) {
    for (long i = std::lround(seconds / kStep); i > 0; --i) world->StepFrame();
  }

  void Hold(const Case& c, bool on) {
    if (c.device == Device::Keys)
      input->Inject(tw::InputEvent::KeyEvent(c.direction < 0 ? tw::Key::Left : tw::Key::Right, on));
    else
      input->Inject(
          tw::InputEvent::ControllerAxisEvent(tw::ControllerAxis::LeftX, on ? c.direction : 0));
  }

  std::unique_ptr<tw::PrefStore> prefs;
  std::unique_ptr<tw::World> world;
  tw::Input* input = nullptr;
};

TEST_F(SteeringTapTest, ATapMovesTheCarAndReleasingStopsIt) {
  std::vector<Case> cases;
  for (ControlTypes scheme :
       {ControlTypes::Accelerometer, ControlTypes::Buttons, ControlTypes::Steering})
    for (Device device : {Device::Keys, Device::Stick})
      for (float direction : {-1.0f, 1.0f}) cases.push_back({scheme, device, direction});

  SO_PlayerVehicles::ResetInstance();
  tw::Resources::SetRoots(
      {tw::test::SourceDir() + "/content", tw::test::BinaryDir() + "/generated"});
  ASSERT_NE(SO_PlayerVehicles::Instance(), nullptr);
  const int cars = static_cast<int>(SO_PlayerVehicles::Instance()->ClsCars.size());
  ASSERT_GT(cars, 0);
  for (int car = 0; car < cars; ++car) {
    // One drive per car: the cases follow each other, left and right taps in turn so the car
    // stays between the bounds, each scheme picked as the HUD's scheme buttons do.
    Start(car);
    world->StepFrame();  // the run's start puts the selected car on the road
    UiGamePlay* hud = world->FindObjectOfType<UiGamePlay>();
    ASSERT_NE(hud, nullptr);
    CarController* car_ = world->FindObjectOfType<CarController>();
    ASSERT_NE(car_, nullptr);
    hud->UiAccelerate(true);
    Steps(3);  // up to speed, driving straight
    for (const Case& c : cases) {
      const std::string what = Describe(c, CarController::carName);
      hud->UiChangeControls(static_cast<int>(c.scheme));
      Steps(kStep);
      const float x0 = car_->transform().position().x;
      const tw::Rigidbody* body = car_->gameObject()->GetComponent<tw::Rigidbody>();
      ASSERT_NE(body, nullptr);
      Hold(c, true);
      float fastest = 0;
      for (int i = 0; i < std::lround(kTap / kStep); ++i) {
        world->StepFrame();
        fastest = std::max(fastest, std::fabs(body->velocity().x));
      }
      Hold(c, false);
      Steps(kSettle);
      const float settled = car_->transform().position().x;
      const float lateral = std::fabs(body->velocity().x);
      Steps(kWatch);
      const float end = car_->transform().position().x;
      EXPECT_GT((settled - x0) * c.direction, kMoved) << what << ": the tap hardly moved the car";
      EXPECT_LT(lateral, kStillShare * fastest) << what << " (fastest " << fastest << ")";
      EXPECT_LT(lateral, kStillSpeed) << what << ": still moving sideways at " << lateral
                                      << " units/s " << kSettle << " s after the release";
      EXPECT_LT(std::fabs(end - settled), kStill)
          << what << ": slid on from " << settled << " to " << end;
      EXPECT_GT(end, CarController::xLimitLeft) << what << ": pinned to the left barrier";
      EXPECT_LT(end, CarController::xLimitRight) << what << ": pinned to the right barrier";
    }
    Stop();
  }
}

}  // namespace
