// The headless driver's planning: predicted contacts, lane choice, close passing and the axis.
#include <gtest/gtest.h>

#include <vector>

#include "run/AutoSteer.h"

namespace {

using Car = AutoSteer::Obstacle;
const std::vector<float> kLanes{268.5f, 270.5f, 272.5f, 274.5f};
constexpr float kSideways = 2.1f;  // units per second, the slowest car's sideways speed
constexpr float kNever = AutoSteer::kHorizon;

AutoSteer::Plan Stay(float lane) { return {lane, kNever + 1, lane}; }

TEST(AutoSteer, ContactIsPredictedFromEachCarsMotion) {
  struct Case {
    const char* what;
    Car car;
    float expected;  // seconds, kNever for no contact
  };
  const Case cases[] = {
      // 4.6 units of clearance along the road: (30 - 4.6) / 10 = 2.54 s.
      {"same lane, closing", {270.5f, 0, 30, 10}, 2.6f},
      {"same lane, pulling away", {270.5f, 0, 30, -2}, kNever},
      {"next lane", {272.5f, 0, 30, 10}, kNever},
      {"drifting into the lane", {272.5f, -1.0f, 30, 10}, 2.6f},
      {"already touching", {270.9f, 0, 1, 10}, 0},
      {"beyond the horizon", {270.5f, 0, 200, 10}, kNever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(AutoSteer::TimeToContact(270.5f, kSideways, Stay(270.5f), {c.car}), c.expected,
                0.051f);
  }
}

TEST(AutoSteer, APlanThatCrossesACarAlongsideMeetsIt) {
  // A car in the next lane, level with the player: moving over hits it at once, staying is free.
  const std::vector<Car> cars{{272.5f, 0, 0.5f, 8}};
  EXPECT_EQ(AutoSteer::TimeToContact(270.5f, kSideways, Stay(270.5f), cars), kNever);
  EXPECT_LT(AutoSteer::TimeToContact(270.5f, kSideways, Stay(274.5f), cars), 1.0f);
  // Waiting until it has dropped behind makes the same move safe.
  EXPECT_EQ(AutoSteer::TimeToContact(270.5f, kSideways, {270.5f, 1.5f, 274.5f}, cars), kNever);
}

TEST(AutoSteer, PicksAClearLaneAndKeepsItsLaneWhenNothingIsBetter) {
  // Nothing in the way: the lane is kept.
  EXPECT_EQ(AutoSteer::PickLane(kLanes, 1, 270.5f, kSideways, {}), 1);
  // A slow car ahead in the own lane: the nearer free lane wins over the far one.
  const std::vector<Car> ahead{{270.5f, 0, 25, 12}};
  const int pick = AutoSteer::PickLane(kLanes, 1, 270.5f, kSideways, ahead);
  EXPECT_TRUE(pick == 0 || pick == 2) << pick;
  // With the left lane also taken ahead, only the right side is free.
  const std::vector<Car> leftTaken{{270.5f, 0, 25, 12}, {268.5f, 0, 22, 12}};
  EXPECT_GE(AutoSteer::PickLane(kLanes, 1, 270.5f, kSideways, leftTaken), 2);
  // No current lane yet: the nearest lane to x.
  EXPECT_EQ(AutoSteer::PickLane(kLanes, -1, 272.3f, kSideways, {}), 2);
  EXPECT_EQ(AutoSteer::PickLane({}, 0, 272.3f, kSideways, {}), -1);
}

TEST(AutoSteer, DoesNotSwerveIntoACarAlongside) {
  // Own lane blocked far ahead, right lane free but a car is level with the player there; the
  // left lane is about to be hit: the driver waits instead of steering into the car beside it.
  const std::vector<Car> cars{{270.5f, 0, 60, 10}, {272.5f, 0, 0, 10}, {268.5f, 0, 8, 10}};
  EXPECT_EQ(AutoSteer::PickLane(kLanes, 1, 270.5f, kSideways, cars), 1);
}

TEST(AutoSteer, PassesASettledCarInTheNextLaneClosely) {
  const std::vector<Car> passing{{272.5f, 0, 6, 10}};
  // 1.42 between centres: inside the close-overtake window, clear of both bodies.
  EXPECT_NEAR(AutoSteer::PassingOffset(270.5f, kLanes, passing), 0.58f, 1e-4f);
  EXPECT_NEAR(AutoSteer::PassingOffset(274.5f, kLanes, passing), -0.58f, 1e-4f);

  struct Case {
    const char* what;
    std::vector<Car> cars;
  };
  const Case none[] = {
      {"nothing near", {}},
      {"far ahead", {{272.5f, 0, 40, 10}}},
      {"being passed by it", {{272.5f, 0, 6, -3}}},
      {"changing lanes", {{272.3f, -0.5f, 6, 10}}},
      {"two lanes over", {{274.5f, 0, 6, 10}}},
      {"own lane busy", {{272.5f, 0, 6, 10}, {270.5f, 0, 12, 10}}},
      {"a car near the passing line", {{272.5f, 0, 6, 10}, {272.0f, 0.3f, 14, 10}}},
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AutoSteer::PassingOffset(270.5f, kLanes, c.cars), 0.0f);
  }
}

TEST(AutoSteer, AxisSteersTowardsTheTargetAndRestsOnIt) {
  EXPECT_EQ(AutoSteer::AxisFor(270.5f, 270.52f), 0.0f);
  EXPECT_GT(AutoSteer::AxisFor(270.5f, 270.8f), 0.0f);
  EXPECT_LT(AutoSteer::AxisFor(270.5f, 270.2f), 0.0f);
  EXPECT_EQ(AutoSteer::AxisFor(268.5f, 274.5f), 1.0f);
  EXPECT_EQ(AutoSteer::AxisFor(274.5f, 268.5f), -1.0f);
}

}  // namespace
