// The opponent's speed state: its gear count by top speed, the gear bands and their edges, one
// physics step of the model in each state (accelerating, in a shift pause, coasting, braking),
// the car without gears, and a free drive up through the gears.
#include <cmath>

#include "RaceTestSupport.h"

namespace race_test {
namespace {

TEST(AICarGears, GearCountFollowsTheTopSpeed) {
  struct Case {
    float af, maxSpeed, gears;
  } cases[] = {{45, 133, 3}, {46, 134.4f, 4}, {81, 183.4f, 5}, {0, 70, 3}, {100, 210, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.af);
    const float m = 70 + 1.4f * c.af;
    EXPECT_NEAR(m, c.maxSpeed, 1e-4f);
    EXPECT_EQ(AICar::GearsFor(m), c.gears);
  }
  // Exactly on an edge no gear band applies.
  EXPECT_EQ(AICar::GearsFor(134), 0);
  EXPECT_EQ(AICar::GearsFor(183), 0);
}

TEST(AICarGears, BandsExcludeTheirEdges) {
  const float m = 112;
  struct Case {
    int gears;
    float s;
    bool coasting;
    int band;
  } cases[] = {
      {3, 2, false, 1},          {3, m / 18, false, 0},     {3, 8, false, 2},
      {3, m / 10.9f, false, 0},  {3, 11, false, 3},         {3, m / 9.9f, false, 0},
      {3, 12, false, 0},         {4, m / 23.4f + 0.1f, false, 2}, {4, 7.5f, false, 2},
      {4, 7.5f, true, 0},        {4, 6.5f, true, 2},        {5, m / 27 - 0.1f, false, 1},
      {5, 10.9f, false, 5},      {0, 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gears << " gears at " << c.s << (c.coasting ? " coasting" : ""));
    EXPECT_EQ(AICar::GearBand(c.gears, c.s, m, c.coasting), c.band);
  }
}

class DrivingTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    Targets();
  }
  // An opponent on an empty road, set up and one step in (deltaTime is the step's).
  AICar* Car(float af = 30) {
    OpponentSetup s;
    s.accelerationFactor = af;
    AICar* ai = Opponent(s);
    Step();
    return ai;
  }
  // One physics step of the model from a chosen state.
  static void StepFrom(AICar* ai, float D, int gear, bool accelerating, bool braking) {
    ai->isDoubleSpeed = D;
    ai->actualSpeed = ai->carSpeed * D * 2;
    ai->currentGear = static_cast<float>(gear);
    ai->isAccelerating = accelerating;
    ai->isBrakesOn = braking;
    ai->OnPhysicsStep();
  }
};

TEST_F(DrivingTest, SetUpPlacesTheCarAndStartsItsSpeedState) {
  OpponentSetup s;
  s.lane = 2;
  s.z = 7;
  s.accelerationFactor = 46;
  AICar* ai = Opponent(s);
  EXPECT_FLOAT_EQ(ai->maxSpeed, 70 + 1.4f * 46);
  EXPECT_EQ(ai->maxGear, 4);
  EXPECT_EQ(ai->actualSpeed, 2);
  EXPECT_EQ(ai->carSpeed, 2);
  EXPECT_EQ(ai->isDoubleSpeed, 0.5f);
  EXPECT_TRUE(ai->isAccelerating);
  EXPECT_EQ(ai->distanceToZeroOnZ, 7);
  EXPECT_EQ(ai->thisPosition, tw::Vec3(kLanes[2], 0, 7));
  ASSERT_EQ(ai->targets.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ai->targets[static_cast<size_t>(i)].x, kLanes[static_cast<size_t>(i)]);
  EXPECT_EQ(ai->frontCar.size(), 3u);
  EXPECT_EQ(ai->leftCar.size(), 3u);
  EXPECT_EQ(ai->rightCar.size(), 3u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DrivingTest, OneStepOfTheSpeedStateInEachState) {
  const float dt = kDt, af = 30, bf = 30, m = 112;
  struct Case {
    const char* what;
    float D;
    int gear;
    bool acc, brake;
    float pause2;  // shiftGearPause2 before the step
    float D2;      // expected after the step
    int gear2;
  } cases[] = {
      {"gear 1 gains", 0.5f, 1, true, false, 0, 0.5f + (af / 9500 + 0.0025f), 1},
      {"into the shift pause", 2, 1, true, false, 0, 2 - dt / 15, 1},
      {"out of the pause into gear 2", 2, 1, true, false, 0.2f, 2 - dt / 15 + (af / 15000 + 0.002f), 2},
      {"gear 2 gains", 2, 2, true, false, 0, 2 - dt / 15 + (af / 15000 + 0.002f), 2},
      {"on the gear 1 edge only the drag", m / 18 / 4, 1, true, false, 0, m / 18 / 4 - dt / 15, 1},
      {"above the top band only the drag", 3, 3, true, false, 0, 3 - dt / 15, 3},
      {"coasting takes the band's gear", 2, 3, false, false, 0, 2 - dt / 20, 2},
      {"coasting at 2 or below keeps the factor", 0.375f, 1, false, false, 0, 0.375f, 1},
      {"braking hard above 6", 2, 2, false, true, 0, 2 - dt * bf / 13, 2},
      {"braking between 2.4 and 6", 1, 1, false, true, 0, 1 - dt * bf / 22, 1},
      {"braking gently between 2 and 2.4", 0.55f, 1, false, true, 0, 0.55f - dt * bf / 38, 1},
      {"no braking at 2", 0.5f, 1, false, true, 0, 0.5f, 1},
      {"no braking at exactly 6", 1.5f, 1, false, true, 0, 1.5f, 1},
  };
  AICar* ai = Car(af);
  ai->brakesFactor = bf;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ai->shiftGearPause2 = c.pause2;
    StepFrom(ai, c.D, c.gear, c.acc, c.brake);
    EXPECT_FLOAT_EQ(ai->isDoubleSpeed, c.D2);
    EXPECT_EQ(ai->currentGear, static_cast<float>(c.gear2));
    // The speed is read off the factor before braking takes its share.
    EXPECT_FLOAT_EQ(ai->actualSpeed, 2 * (c.brake ? c.D : c.D2) * 2);
  }
}

TEST_F(DrivingTest, ShiftPauseHoldsTheFactorForAFifthOfASecond) {
  AICar* ai = Car();
  ai->shiftGearPause2 = 0;
  float D = 2, pause = 0;
  int held = 0;
  while (pause < 0.2f) {  // the same float sums as the car's
    StepFrom(ai, D, 1, true, false);
    D -= kDt / 15;
    pause += kDt;
    ++held;
    ASSERT_FLOAT_EQ(ai->isDoubleSpeed, D);
    ASSERT_EQ(ai->currentGear, 1);
  }
  EXPECT_GE(held, 10);
  StepFrom(ai, D, 1, true, false);
  EXPECT_EQ(ai->currentGear, 2);
  EXPECT_EQ(ai->shiftGearPause2, 0);
  EXPECT_GT(ai->isDoubleSpeed, D - kDt / 15);
}

TEST_F(DrivingTest, FourGearCoastingKeepsItsGearBetweenTheTwoGearTwoEdges) {
  AICar* ai = Car(50);  // maxSpeed 140: coasting gear 2 ends at 8.48, gear 3 starts at 9.66
  ASSERT_EQ(ai->maxGear, 4);
  StepFrom(ai, 9.0f / 4, 3, false, false);
  EXPECT_EQ(ai->currentGear, 3);
  StepFrom(ai, 9.0f / 4, 3, false, true);  // braking reads the table: gear 2 up to 9.66
  EXPECT_EQ(ai->currentGear, 2);
}

TEST_F(DrivingTest, ACarWithoutGearsKeepsItsStartingSpeedState) {
  AICar* ai = Opponent();
  ai->maxGear = 0;  // a top speed of exactly 134 or 183
  Run(3);
  EXPECT_EQ(ai->isDoubleSpeed, 0.5f);
  EXPECT_EQ(ai->actualSpeed, 2);
}

TEST_F(DrivingTest, OnAFreeRoadItDrivesUpThroughItsGearsToTheTopBand) {
  AICar* ai = Car(30);
  int highest = 1;
  float lastZ = Z(ai);
  for (int i = 0; i < 50 * 40; ++i) {
    Step();
    highest = std::max(highest, static_cast<int>(ai->currentGear));
    ASSERT_GE(Z(ai), lastZ);
    lastZ = Z(ai);
  }
  EXPECT_EQ(highest, 3);
  EXPECT_LT(ai->actualSpeed, 112 / 9.9f + 0.05f);
  EXPECT_GT(ai->actualSpeed, 112 / 10.9f);
  // The forward velocity is turnSpeed × 0.3 × carSpeed × D; nothing sideways or vertical.
  const tw::Vec3 v = Body(ai)->velocity();
  EXPECT_NEAR(v.z, 15 * 0.3f * 2 * ai->isDoubleSpeed, 1e-3f);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(X(ai), kLanes[1]);
}

}  // namespace
}  // namespace race_test
