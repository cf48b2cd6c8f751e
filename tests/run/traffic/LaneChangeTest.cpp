// The lane change: which lane and indicator each start lane picks, when the target lane counts
// as blocked, the timer that releases the move, the snap onto the lane and the lights timeout.
#include <ostream>

#include "TrafficTestSupport.h"

namespace traffic_test {
namespace {

struct PickCase {
  int fromLane;
  int r;
  int toLane;
  bool left, right;  // indicator side
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << "lane" << c.fromLane << "_R" << c.r; }

class LanePick : public TrafficTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(LanePick, PicksTheLaneAndIndicatorThenSnapsOntoItAndNeverEvaluatesAgain) {
  const PickCase c = GetParam();
  PlayerStandIn* player = Player({kLanes[c.fromLane], 0, 0});
  Obstacle({100, 0, 900});  // another car, in no lane: the target lane is clear
  trafficCar* car = Changer({}, {kLanes[c.fromLane], 0, 20}, c.r);
  player->follow = car->gameObject();
  player->offset = {0, 0, -20};  // stays 20 behind: the move is released at once

  Step();
  EXPECT_EQ(car->PickedLaneX, kLanes[c.toLane]);
  EXPECT_FALSE(car->CloseCars);
  EXPECT_FLOAT_EQ(car->LCDTimer, car->LaneChangeDelay + 1);
  ASSERT_NE(Lights(car), nullptr);
  EXPECT_TRUE(Lights(car)->LightActivator);
  EXPECT_EQ(Lights(car)->LeftLane, c.left);
  EXPECT_EQ(Lights(car)->RightLane, c.right);
  // One step of the move: 1% of the way (0.5 × dt).
  EXPECT_NEAR(X(car), kLanes[c.fromLane] + (kLanes[c.toLane] - kLanes[c.fromLane]) * 0.01f, 1e-5f);

  int steps = 1;
  while (!car->changedLanes && steps < 2000) {
    Step();
    ++steps;
  }
  ASSERT_TRUE(car->changedLanes);
  EXPECT_EQ(X(car), kLanes[c.toLane]);  // exactly on the lane value
  EXPECT_GT(steps, 400);                // ~ln(200) / 0.01 steps
  EXPECT_LT(steps, 700);

  // Final: a car that now blocks everything changes nothing.
  const float timer = car->LCDTimer;
  Obstacle({kLanes[c.toLane == 0 ? 1 : c.toLane - 1], 0, Z(car) + 1});
  Step(50);
  EXPECT_EQ(X(car), kLanes[c.toLane]);
  EXPECT_EQ(car->LCDTimer, timer);
  // Within 28 units of the player the timer never passes delay + 3: the lights keep blinking.
  EXPECT_TRUE(Lights(car)->LightActivator);
  EXPECT_TRUE(car->Moving);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLaneAndTurn, LanePick,
    ::testing::Values(PickCase{0, 0, 1, false, true}, PickCase{0, 1, 1, false, true},
                      PickCase{1, 0, 0, true, false}, PickCase{1, 1, 2, false, true},
                      PickCase{2, 0, 1, true, false}, PickCase{2, 1, 3, false, true},
                      PickCase{3, 0, 2, true, false}, PickCase{3, 1, 2, true, false}));

// Evaluations called directly, with nothing moving: lane 1 turning right into lane 2.
class Evaluation : public TrafficTest {
 protected:
  void SetUp() override {
    TrafficTest::SetUp();
    Player({0, 0, 0});
    car = Spawn({}, {kLanes[1], 0, 20});
    car->RandomizerForLaneChange = 1;  // the physics step never evaluates on its own
    car->R = 1;
    Step();  // a step of time, so dt is the physics step
    ownZ = Z(car);
  }
  trafficCar* car = nullptr;
  float ownZ = 0;
};

struct GapCase {
  float dz;  // other car's z minus own z, in the target lane
  bool blocked;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << "dz" << c.dz; }

class TargetGap : public Evaluation, public ::testing::WithParamInterface<GapCase> {};

TEST_P(TargetGap, AnotherCarStrictlyWithinTheIntervalAheadOrBehindBlocksTheTargetLane) {
  const GapCase c = GetParam();
  Obstacle({kLanes[2], 0, ownZ + c.dz});
  car->ChangeLanes();
  EXPECT_EQ(car->CloseCars, c.blocked);
  if (c.blocked) {
    EXPECT_EQ(car->PickedLaneX, kLanes[1]);  // stays
    EXPECT_EQ(X(car), kLanes[1]);            // and does not move
    EXPECT_FALSE(Lights(car)->LightActivator);
  } else {
    EXPECT_EQ(car->PickedLaneX, kLanes[2]);
    EXPECT_GT(X(car), kLanes[1]);  // released (within 28 of the player) and moving
    EXPECT_TRUE(Lights(car)->LightActivator);
    EXPECT_TRUE(Lights(car)->RightLane);
  }
}

// The interval is 10.
INSTANTIATE_TEST_SUITE_P(AroundTheInterval, TargetGap,
                         ::testing::Values(GapCase{0, true}, GapCase{9.5f, true},
                                           GapCase{-9.5f, true}, GapCase{10, false},
                                           GapCase{-10, false}, GapCase{10.5f, false},
                                           GapCase{-10.5f, false}, GapCase{40, false}));

TEST_F(Evaluation, ACarInAnotherLaneDoesNotBlock) {
  Obstacle({kLanes[0], 0, ownZ + 1});
  Obstacle({kLanes[1], 0, ownZ + 3});  // same lane as the car itself
  car->ChangeLanes();
  EXPECT_FALSE(car->CloseCars);
  EXPECT_EQ(car->PickedLaneX, kLanes[2]);
}

TEST_F(Evaluation, ACarFoundAfterTheBlockingOneSwitchesTheIndicatorOff) {
  Obstacle({kLanes[2], 0, ownZ + 2});   // blocks
  Obstacle({kLanes[0], 0, ownZ + 50});  // not in the target lane, found after it
  Lights(car)->LightActivator = true;
  car->changedLanes = true;
  car->ChangeLanes();
  EXPECT_TRUE(car->CloseCars);
  EXPECT_EQ(car->PickedLaneX, kLanes[1]);
  EXPECT_FALSE(Lights(car)->LightActivator);
  EXPECT_FALSE(car->changedLanes);
  EXPECT_EQ(X(car), kLanes[1]);
}

TEST_F(Evaluation, LightsStayAsTheLastClearCarSetThemWhenABlockingCarComesLater) {
  Obstacle({kLanes[0], 0, ownZ + 50});  // clear: picks lane 2, indicator on
  Obstacle({kLanes[2], 0, ownZ - 2});   // then blocks
  car->ChangeLanes();
  EXPECT_TRUE(car->CloseCars);
  EXPECT_EQ(car->PickedLaneX, kLanes[1]);
  EXPECT_TRUE(Lights(car)->LightActivator);
  EXPECT_TRUE(Lights(car)->RightLane);
  EXPECT_EQ(X(car), kLanes[1]);
}

TEST_F(Evaluation, AlwaysWaivingTheHalvesIgnoresTheDistance) {
  tw::GameObject* far = Obstacle({kLanes[2], 0, ownZ + 500});
  car->TrafficSpawns = {far};
  car->VerifyExecuteLaneChange(kLanes[2], true, true, car->TrafficSpawns, 10, 0, false, true);
  EXPECT_TRUE(car->CloseCars);
  car->CloseCars = false;
  car->VerifyExecuteLaneChange(kLanes[2], false, false, car->TrafficSpawns, 10, 0, false, true);
  EXPECT_FALSE(car->CloseCars);
  EXPECT_EQ(car->PickedLaneX, kLanes[2]);
  // An index past the list is ignored.
  car->VerifyExecuteLaneChange(kLanes[3], false, false, car->TrafficSpawns, 10, 5, false, true);
  EXPECT_EQ(car->PickedLaneX, kLanes[2]);
}

TEST_F(TrafficTest, TimerRunsOnlyWithin75AheadAndReleasesTheMoveAfterTheDelay) {
  PlayerStandIn* player = Player({0, 0, 0});
  Obstacle({100, 0, 900});
  trafficCar* car = Changer({.laneChangeDelay = 1}, {kLanes[1], 0, 50}, 1);
  player->follow = car->gameObject();
  player->offset = {0, 0, -50};  // the car stays 50 ahead

  Step(49);  // 0.98 s: not yet more than the delay
  EXPECT_NEAR(car->LCDTimer, 0.98f, 1e-4f);
  EXPECT_EQ(X(car), kLanes[1]);
  EXPECT_EQ(car->PickedLaneX, kLanes[2]);
  EXPECT_TRUE(Lights(car)->LightActivator);
  Step(3);
  EXPECT_GT(X(car), kLanes[1]);  // moving now

  // Three seconds after the move was due the indicator goes off, once; the car is between lanes
  // by then, so no evaluation switches it back on.
  Step(146);  // 3.96 s
  EXPECT_TRUE(Lights(car)->LightActivator);
  EXPECT_TRUE(car->Moving);
  Step(4);
  EXPECT_FALSE(Lights(car)->LightActivator);
  EXPECT_FALSE(car->Moving);
  while (!car->changedLanes && car->LCDTimer < 30) Step();
  EXPECT_TRUE(car->changedLanes);
  EXPECT_EQ(X(car), kLanes[2]);
  EXPECT_FALSE(Lights(car)->LightActivator);
}

TEST_F(TrafficTest, TimerDoesNotRunBetween75And80Ahead) {
  PlayerStandIn* player = Player({0, 0, 0});
  Obstacle({100, 0, 900});
  trafficCar* car = Changer({.laneChangeDelay = 0.5f}, {kLanes[1], 0, 77}, 1);
  player->follow = car->gameObject();
  player->offset = {0, 0, -77};
  Step(100);
  EXPECT_EQ(car->LCDTimer, 0.0f);
  EXPECT_EQ(car->PickedLaneX, kLanes[2]);  // evaluated (within 80), but never released
  EXPECT_EQ(X(car), kLanes[1]);
}

TEST_F(TrafficTest, NoEvaluationBeyond80Ahead) {
  Player({0, 0, 0});
  Obstacle({100, 0, 900});
  trafficCar* car = Changer({.pickedLaneX = 42}, {kLanes[1], 0, 81}, 1);
  Step(20);
  EXPECT_EQ(car->PickedLaneX, 42);
  EXPECT_FALSE(Lights(car)->LightActivator);
  EXPECT_TRUE(car->TrafficSpawns.empty());
}

TEST_F(TrafficTest, ACarNotDrawnForALaneChangeNeverChangesLane) {
  Player({0, 0, 0});
  Obstacle({100, 0, 900});
  for (int draw : {1, 2, 3, 5, 7, 98, 99}) {
    trafficCar* car = Changer({.pickedLaneX = 42}, {kLanes[2], 0, 10}, 0);
    car->RandomizerForLaneChange = draw;
    Step(30);
    EXPECT_EQ(X(car), kLanes[2]) << draw;
    EXPECT_EQ(car->PickedLaneX, 42) << draw;
    EXPECT_EQ(car->LCDTimer, 0.0f) << draw;
    world.DestroyImmediate(car->gameObject());
  }
}

TEST_F(TrafficTest, ALoneCarMovesTowardItsAuthoredPickWithoutEvaluating) {
  Player({0, 0, 0});
  trafficCar* car = Changer({.pickedLaneX = 3}, {kLanes[0], 0, 20}, 1);
  Step();
  EXPECT_TRUE(car->TrafficSpawns.size() == 1 && car->TrafficSpawns[0] == car->gameObject());
  EXPECT_FALSE(Lights(car)->LightActivator);
  EXPECT_NEAR(X(car), -3 + 6 * 0.01f, 1e-5f);
}

TEST_F(TrafficTest, ACarBetweenLanesMakesNoPickAndGetsNoLanePull) {
  Player({0, 0, 0});
  Obstacle({100, 0, 900});
  trafficCar* car = Changer({.pickedLaneX = 3}, {0.5f, 0, 60}, 1);
  EXPECT_EQ(car->speed, 10);  // no lane at creation either
  Step();
  EXPECT_EQ(car->PickedLaneX, 3);  // no new pick
  EXPECT_FALSE(Lights(car)->LightActivator);
  // Not released yet (60 ahead, delay 1): only the (absent) lane pull could change the speed.
  EXPECT_EQ(car->speed, 10);
  EXPECT_EQ(X(car), 0.5f);
}

TEST_F(TrafficTest, MovingIntoALaneApproachesThatLanesSpeed) {
  Player({0, 0, 0});
  Obstacle({100, 0, 900});
  trafficCar* car = Changer({}, {kLanes[1], 0, 20}, 1);
  car->speed = 10;
  Step();
  // Lane speeds from 10, the lane-1 pull toward 0.9 × 8, then half a step toward lane 2's speed.
  const float pulled = 10 + (0.9f * 8 - 10) * kDt;
  EXPECT_FLOAT_EQ(car->lane2Speed, 10);
  EXPECT_FLOAT_EQ(car->lane1Speed, 6);
  EXPECT_FLOAT_EQ(car->speed, pulled + (10 - pulled) * 0.5f * kDt);
}

TEST_F(TrafficTest, ShortLaneListIsReportedOnceAndItsMissingLanesAreNeverEntered) {
  GamePlayController::LanesForLaneChange = {-1.0f, 1.0f};
  Player({0, 0, 0});
  Obstacle({100, 0, 900});
  trafficCar* a = Changer({.pickedLaneX = 1}, {1.0f, 0, 20}, 1);  // lane 1 would turn into lane 2
  Changer({.pickedLaneX = 1}, {1.0f, 0, 40}, 1);
  Step(10);
  EXPECT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(X(a), 1.0f);  // the move toward its own x snaps at once
  EXPECT_TRUE(a->changedLanes);
  EXPECT_FALSE(Lights(a)->LightActivator);
}

}  // namespace
}  // namespace traffic_test
