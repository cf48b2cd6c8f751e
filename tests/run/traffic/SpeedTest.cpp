// Traffic speeds: the creation speed of each lane, the cruise and lane pulls before and after
// the first ten seconds, the brake and accelerator factors and the forward motion.
#include <set>

#include "TrafficTestSupport.h"

namespace traffic_test {
namespace {

struct CreationCase {
  float x;
  float speed;
};
void PrintTo(const CreationCase& c, std::ostream* os) { *os << "x" << c.x; }

class CreationSpeed : public TrafficTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(CreationSpeed, ComesFromTheLaneTheCarIsPlacedOn) {
  trafficCar* car = Spawn({}, {GetParam().x, 0.3f, 50});
  // The lane is matched by exact x: −3 gives 1.5, whereas −3.001 and the middle position 0 fall
  // back to the original speed of 10.
  EXPECT_EQ(car->speed, GetParam().speed);
  EXPECT_EQ(car->OriginalSpeed, 10);
  EXPECT_EQ(car->lane0Speed, 1.5f);
  EXPECT_EQ(car->lane1Speed, 7.0f);
  EXPECT_EQ(car->lane2Speed, 12.0f);
  EXPECT_EQ(car->lane3Speed, 3.0f);
  EXPECT_EQ(car->InitialPosition, tw::Vec3(GetParam().x, 0.3f, 50));
  EXPECT_EQ(car->afterCrashForwardPosition, 30);
  EXPECT_EQ(car->trafficCarOvertakeOffset, 1.55f);
  EXPECT_GE(car->RandomizerForLaneChange, 1);
  EXPECT_LE(car->RandomizerForLaneChange, 99);
  EXPECT_TRUE(car->R == 0 || car->R == 1);
  EXPECT_EQ(car->Lanes, kLanes);
  // The body only reports contacts: it is frozen on every axis.
  tw::Rigidbody* body = car->gameObject()->GetComponent<tw::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->constraints, tw::RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(car->CarLaneLights.get(), car->gameObject()->GetComponent<LightChange>());
}

INSTANTIATE_TEST_SUITE_P(Lanes, CreationSpeed,
                         ::testing::Values(CreationCase{-3, 1.5f}, CreationCase{-1, 7},
                                           CreationCase{1, 12}, CreationCase{3, 3},
                                           CreationCase{0, 10}, CreationCase{-3.001f, 10}));

TEST_F(TrafficTest, CreationFindsTheRunControllerAndCruiseTargetFollowsThePlayer) {
  tw::GameObject* master = world.CreateObject("GameController");
  for (auto [playerSpeed, target] : {std::pair{10.0f, 12.0f}, {30.0f, 18.0f}, {50.0f, 22.0f}}) {
    CarController::actualSpeed = playerSpeed;
    trafficCar* car = Spawn({}, {1, 0, 50});
    EXPECT_EQ(car->actualTrafficCarSpeed, target) << playerSpeed;
    EXPECT_EQ(car->TrafficMaster.get(), master);
  }
}

TEST_F(TrafficTest, TheRandomDrawsVaryFromCarToCar) {
  std::set<int> draws, turns;
  // The fixture seeds the generator with a fixed value, so the spread over 40 cars is the same on
  // every run.
  for (int i = 0; i < 40; ++i) {
    trafficCar* car = Spawn({}, {1, 0, 50.0f + 10 * i});
    draws.insert(car->RandomizerForLaneChange);
    turns.insert(car->R);
  }
  EXPECT_GT(draws.size(), 20u);
  EXPECT_EQ(turns.size(), 2u);
}

struct SettleCase {
  int lane;
  bool afterTenSeconds;
  float settlesAt;
};
void PrintTo(const SettleCase& c, std::ostream* os) {
  *os << "lane" << c.lane << (c.afterTenSeconds ? "_after10s" : "_first10s");
}

class Settle : public TrafficTest, public ::testing::WithParamInterface<SettleCase> {};

// The player at speed 20, neither accelerating nor braking.
TEST_P(Settle, SpeedSettlesWhereTheCruiseAndLanePullsBalance) {
  const SettleCase c = GetParam();
  PlayerStandIn* player = Player({0, 0, 0}, 20);
  trafficCar* car = Spawn({}, {kLanes[c.lane], 0, 50});
  car->RandomizerForLaneChange = 1;
  player->follow = car->gameObject();
  player->offset = {0, 0, -50};
  if (c.afterTenSeconds) AfterLevelStart(10.5);
  // The 8 s suffice for the speed to settle, and they also keep the early cases below the
  // ten-second switch. A run of more than 500 steps would cross it.
  Step(400);  // 8 s
  EXPECT_NEAR(car->speed, c.settlesAt, 0.02f);
  EXPECT_EQ(car->actualTrafficCarSpeed, c.afterTenSeconds ? 16 : 14);
  EXPECT_EQ(X(car), kLanes[c.lane]);
}

// After ten seconds each step pulls toward 16 and then toward c × 16; before, only toward c × 14.
INSTANTIATE_TEST_SUITE_P(Lanes, Settle,
                         ::testing::Values(SettleCase{0, true, 10.343f},
                                           SettleCase{1, true, 15.192f},
                                           SettleCase{2, true, 20.040f},
                                           SettleCase{3, true, 11.960f}, SettleCase{0, false, 4.2f},
                                           SettleCase{1, false, 12.6f}, SettleCase{2, false, 21.0f},
                                           SettleCase{3, false, 7.0f}));

struct PedalCase {
  bool accelerating, braking;
  float speedAfter;
};
void PrintTo(const PedalCase& c, std::ostream* os) {
  *os << (c.accelerating ? "accel" : "noAccel") << (c.braking ? "_brake" : "_noBrake");
}

class Pedals : public TrafficTest, public ::testing::WithParamInterface<PedalCase> {};

// Lane 2, player at 20 (cruise target 16), from speed 10: braking alone slows the cruise pull to
// a twentieth.
TEST_P(Pedals, OneStepOfTheCruiseAndLanePulls) {
  const PedalCase c = GetParam();
  Player({0, 0, 0}, 20);
  trafficCar* car = Spawn({}, {kLanes[2], 0, 50});
  car->RandomizerForLaneChange = 1;
  AfterLevelStart(10.5);
  AccelerationIndicator::isAccelerating = c.accelerating;
  UiGamePlay::IsBrakesOn = c.braking;
  // This replaces the creation speed of 12 that lane 2 gives, so that the arithmetic starts from a
  // round number.
  car->speed = 10;
  Step();
  EXPECT_NEAR(car->speed, c.speedAfter, 1e-4f);
  // The car moves by a fortieth of its speed per step, and it uses the speed just updated: 10.3976
  // / 40 is about 0.2599, while the old speed would give 0.25 and miss the tolerance.
  EXPECT_NEAR(Z(car), 50 + c.speedAfter / 40, 1e-4f);
}

// The cruise pull gives 10 + 0.02 × 6 = 10.12, then the lane pull adds 0.02 × (24 − 10.12) to
// reach 10.3976. Braking alone cuts the first rate to 0.001, so 10.006 becomes 10.28588. With both
// pedals down the accelerator wins and the full rate applies.
INSTANTIATE_TEST_SUITE_P(Flags, Pedals,
                         ::testing::Values(PedalCase{false, false, 10.3976f},
                                           PedalCase{true, false, 10.3976f},
                                           PedalCase{true, true, 10.3976f},
                                           PedalCase{false, true, 10.28588f}));

TEST_F(TrafficTest, BeforeTenSecondsTheCruiseTargetIsSevenTenthsOfThePlayerClamped) {
  PlayerStandIn* player = Player({0, 0, 0}, 0);
  trafficCar* car = Spawn({}, {kLanes[2], 0, 50});
  car->RandomizerForLaneChange = 1;
  // The middle speed shows the factor and the outer ones the limits: 0.7 × 16 = 11.2, while 0 is
  // raised to 8 and 0.7 × 40 = 28 is cut to 15.
  for (auto [playerSpeed, target] : {std::pair{0.0f, 8.0f}, {16.0f, 11.2f}, {40.0f, 15.0f}}) {
    player->speed = playerSpeed;
    Step();
    EXPECT_FLOAT_EQ(car->actualTrafficCarSpeed, target) << playerSpeed;
  }
  AfterLevelStart(10.5);
  for (auto [playerSpeed, target] : {std::pair{0.0f, 10.0f}, {15.0f, 12.0f}, {40.0f, 16.0f}}) {
    player->speed = playerSpeed;
    Step();
    EXPECT_FLOAT_EQ(car->actualTrafficCarSpeed, target) << playerSpeed;
  }
}

}  // namespace
}  // namespace traffic_test
