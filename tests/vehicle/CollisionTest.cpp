// Contacts: the crash into a traffic car or an opponent above speed 5, the light bump at or
// below it, scenery that causes nothing, and what the crash does to the run, the HUD, the camera
// and the other vehicle.
#include "VehicleTestSupport.h"
#include "shared/GamePlayControllerState.h"

namespace vehicle_test {
namespace {

using tw::Vec3;

// Most tests here call the contact handler directly through Touch, which leaves speed and tag
// under their control; two drive the car into the obstacle through physics instead.
class CollisionTest : public VehicleTest {
 protected:
  static void Touch(CarController* car, tw::GameObject* other) {
    tw::Collision c;
    c.other = other;
    c.otherTag = other->tag();
    car->OnContactBegin(c);
  }
  // The object must carry a StopCarProbe, since the component is used without a check.
  static int Stops(tw::GameObject* o) { return o->GetComponent<StopCarProbe>()->stops; }
  // Angles to the left read as just under 360: a turn of −8 comes back as 352.
  static float Yaw(tw::GameObject* o) { return o->transform().eulerAngles().y; }
};

enum class Outcome { Nothing, Bump, Crash };

struct ContactCase {
  const char* tag;
  float speed;
  Outcome outcome;
};

class ContactTest : public CollisionTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTest, TagAndSpeedDecide) {
  const ContactCase c = GetParam();
  CarController* car = SpawnStarted();
  tw::GameObject* other = Traffic(c.tag, {3, 0.5f, 30});
  int ended = 0;
  CarController::gameEnded.Add([&](tw::Object*) { ++ended; });
  // Set after spawning and right before the contact, with no step between, so the handler sees
  // exactly this speed. The factor 1.6 makes the three outcomes end in different values.
  CarController::actualSpeed = c.speed;
  CarController::isDoubleSpeed = 1.6f;
  Touch(car, other);

  // Every contact freezes the body's rotation first.
  EXPECT_TRUE(tw::HasAny(Body(car)->constraints, tw::RigidbodyConstraints::FreezeRotation));
  EXPECT_EQ(Stops(other), c.outcome == Outcome::Nothing ? 0 : 1);
  EXPECT_EQ(CarController::hasCrashed, c.outcome == Outcome::Crash);
  EXPECT_EQ(shared::GamePlayController.isGameEnded, c.outcome == Outcome::Crash);
  EXPECT_EQ(ended, c.outcome == Outcome::Crash ? 1 : 0);
  // Scenery leaves the factor at 1.6, a bump takes a quarter off (1.6 × 0.75 = 1.2) and a crash
  // resets it to 1.
  const float factor = c.outcome == Outcome::Nothing ? 1.6f
                       : c.outcome == Outcome::Bump  ? 1.2f
                                                     : 1.0f;
  EXPECT_FLOAT_EQ(CarController::isDoubleSpeed, factor);
}

// 5 and 5.01 sit on both sides of the strict speed limit. The last three rows are fast enough to
// crash, so only their tags hold them back; "traffic" shows that part of the expected word is not
// enough.
INSTANTIATE_TEST_SUITE_P(Contacts, ContactTest,
                         ::testing::Values(ContactCase{"trafficCar", 5.0f, Outcome::Bump},
                                           ContactCase{"trafficCar", 5.01f, Outcome::Crash},
                                           ContactCase{"trafficCar", 0, Outcome::Bump},
                                           ContactCase{"opponents", 6, Outcome::Crash},
                                           ContactCase{"redopponentsCar", 6,
                                                       Outcome::Crash},  // substring match
                                           ContactCase{"trafficCarSpecial", 4, Outcome::Bump},
                                           ContactCase{"Barrier", 9, Outcome::Nothing},
                                           ContactCase{"Untagged", 9, Outcome::Nothing},
                                           ContactCase{"traffic", 9, Outcome::Nothing}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so the speed is scaled to a whole number: 5 and 5.01 become
                           // trafficCar_500 and trafficCar_501.
                           std::string n = std::string(info.param.tag) + "_" +
                                           std::to_string(static_cast<int>(info.param.speed * 100));
                           return n;
                         });

TEST_F(CollisionTest, CrashStopsTheCarEndsTheRunAndShowsTheFailedPanel) {
  UiGamePlay* hud = Hud();
  CarController* car = SpawnStarted();
  tw::GameObject* other = Traffic("trafficCar", {0, 0.5f, 40});
  AccelerationIndicator::isAccelerating = true;
  StartFrom(8, 2);
  // Revolutions, gear and nitrous start away from their values after a crash, so the checks below
  // cannot pass on defaults.
  CarController::RPM = 4000;
  CarController::currentGear = 2;
  Child(car, "Nitro")->SetActive(true);
  Touch(car, other);

  // The forward velocity is a product that includes carSpeed and turnSpeed. With these at 0 the
  // car stands still even though the speed factor goes to 1 rather than 0.
  EXPECT_EQ(car->wheelSpeed, 0);
  EXPECT_EQ(car->carSpeed, 0);
  EXPECT_EQ(car->turnSpeed, 0);
  EXPECT_EQ(CarController::isDoubleSpeed, 1);
  EXPECT_EQ(CarController::actualSpeed, 0);
  EXPECT_EQ(CarController::RPM, 0);
  EXPECT_EQ(CarController::currentGear, 1);
  EXPECT_EQ(Body(car)->velocity(), Vec3(0, 0, 0));
  EXPECT_EQ(Body(car)->constraints, tw::RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(Child(car, "Nitro")->activeSelf());
  EXPECT_FALSE(hud->Ui.Panels.GamePlay->activeSelf());
  EXPECT_FALSE(hud->Ui.Panels.Pause->activeSelf());
  EXPECT_FALSE(hud->Ui.Panels.LevelComplete->activeSelf());
  EXPECT_TRUE(hud->Ui.Panels.LevelFailed->activeSelf());

  // The step keeps running but moves nothing; the display shows 0 and gear 1.
  const Vec3 at = car->transform().position();
  // The accelerator was pressed before the crash and the test does not release it, so these steps
  // also show that it cannot restart the car.
  Step(20);
  EXPECT_EQ(car->transform().position(), at);
  EXPECT_EQ(CarController::testDisplay, "0");
  EXPECT_EQ(CarController::currentGear, 1);
}

TEST_F(CollisionTest, CrashShakesTheCameraAndTurnsTheOtherCar) {
  CarController* car = SpawnStarted();
  tw::GameObject* other = Traffic("trafficCar", {0, 0.5f, 40});
  const Vec3 cameraAt = camera->transform().position();
  CarController::actualSpeed = 8;
  Touch(car, other);
  // Collected over all the steps, since the shake may pass through its starting point at any one
  // of them.
  bool moved = false;
  for (int i = 0; i < 25; ++i) {  // 0.5 s
    Step();
    moved = moved || camera->transform().position() != cameraAt;
  }
  EXPECT_TRUE(moved);
  Frames(0.6f);
  const Vec3 back = camera->transform().position();  // the shake gives its offset back
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], cameraAt[i], 1e-5f) << i;
  const float yaw = Yaw(other);
  // The crash may leave the other car straight or turned by 25 to either side, −25 being read as
  // 335; the test accepts all three.
  EXPECT_TRUE(std::abs(yaw) < 1e-3f || std::abs(yaw - 25) < 1e-3f || std::abs(yaw - 335) < 1e-3f)
      << yaw;
}

// The crash set actualSpeed to 0, so the next contact falls under the limit and counts as a bump:
// the factor goes from 1 to 0.75 and the other car is stopped again, but the run does not end
// twice.
TEST_F(CollisionTest, ASecondContactAfterTheCrashIsABumpThatCannotMoveTheCar) {
  CarController* car = SpawnStarted();
  tw::GameObject* other = Traffic("trafficCar", {0, 0.5f, 40});
  int ended = 0;
  CarController::gameEnded.Add([&](tw::Object*) { ++ended; });
  CarController::actualSpeed = 8;
  Touch(car, other);
  Step();
  Touch(car, other);
  EXPECT_EQ(ended, 1);
  EXPECT_FLOAT_EQ(CarController::isDoubleSpeed, 0.75f);
  EXPECT_EQ(Stops(other), 2);
  const Vec3 at = car->transform().position();
  Step(10);
  EXPECT_EQ(car->transform().position(), at);
}

// A car on the right (x 2) turns by 8 and one on the left (x −2) by −8, read as 352.
TEST_F(CollisionTest, BumpTurnsTheOtherCarAwayFromThePlayer) {
  for (auto [otherX, yaw] : {std::pair{2.0f, 8.0f}, {-2.0f, 352.0f}}) {
    CarController* car = SpawnStarted();  // x 0
    tw::GameObject* other = Traffic("trafficCar", {otherX, 0.5f, 40});
    CarController::actualSpeed = 3;
    Touch(car, other);
    Frames(2.1f);
    EXPECT_NEAR(Yaw(other), yaw, 1e-3f) << otherX;
    EXPECT_FALSE(CarController::hasCrashed);
    // Both objects go before the next pass, which spawns its own pair.
    world.DestroyImmediate(car->gameObject());
    world.DestroyImmediate(other);
  }
}

TEST_F(CollisionTest, DrivingIntoATrafficCarThroughPhysicsCrashes) {
  SpawnStarted();
  tw::GameObject* other = Traffic("trafficCar", {0, 0.5f, 18});
  StartFrom(8, 2);  // 12 units a second
  int steps = 0;
  // The step limit keeps a missed contact from looping forever. At 12 units a second a step covers
  // 0.24, and the crash has to come within 50 steps, or one second.
  while (!CarController::hasCrashed && steps < 100) {
    Step();
    ++steps;
  }
  EXPECT_TRUE(CarController::hasCrashed);
  EXPECT_LT(steps, 50);
  EXPECT_EQ(Stops(other), 1);
  EXPECT_TRUE(shared::GamePlayController.isGameEnded);
}

TEST_F(CollisionTest, DrivingSlowlyIntoATrafficCarOnlyBumps) {
  SpawnStarted();
  tw::GameObject* other = Traffic("trafficCar", {0, 0.5f, 16});
  // Coasting takes nothing off at S 2, so the car keeps rolling, 0.06 units a step, until it
  // touches.
  StartFrom(2, 0.5f);  // S 2, 3 units a second
  int steps = 0;
  // A bump leaves hasCrashed false, so the loop waits for the other car's stop count instead.
  while (Stops(other) == 0 && steps < 200) {
    Step();
    ++steps;
  }
  EXPECT_EQ(Stops(other), 1);
  EXPECT_FALSE(CarController::hasCrashed);
}

TEST_F(CollisionTest, MagnetHooksRaiseOnlyWhenSomeoneListens) {
  CarController* car = SpawnStarted();
  car->switchoffmagnet();  // nobody listens: nothing happens
  int off = 0;
  const int id = CarController::switchOFFMagnetPower.Add([&](tw::Object*) { ++off; });
  car->switchoffmagnet();
  EXPECT_EQ(off, 1);
  // The event belongs to the class while the listener refers to the local counter, so it is
  // removed before the test returns.
  CarController::switchOFFMagnetPower.Remove(id);
  car->SetTimeZero();
  EXPECT_EQ(world.time().timeScale, 0);
}

}  // namespace
}  // namespace vehicle_test
