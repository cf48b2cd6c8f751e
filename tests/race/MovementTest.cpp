// The simpler opponent component: the lane speed half a second after creation, the one
// lane-change step five seconds after it, moving 1 % of the way at a 0.02 s frame, and the
// target lane blocked by traffic.
#include "RaceTestSupport.h"
#include "race/AICarMovement.h"

namespace race_test {
namespace {

class MovementTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    Targets();
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      if (line == "in change lanes funstion") ++changeSteps;
      if (level == tw::LogLevel::Error) errors.emplace_back(line);
    });
  }
  AICarMovement* Mover(float x, float z, float picked) {
    tw::GameObject* o = world.CreateObject("Mover");
    o->SetActive(false);
    o->transform().SetPosition({x, 0, z});
    auto* m = o->AddComponent<AICarMovement>();
    m->PickedLaneX = picked;
    m->LaneChangeDelay = 1;
    m->CustomDelimiterInterval = 10;
    o->SetActive(true);
    return m;
  }
  int changeSteps = 0;
};

TEST_F(MovementTest, TakesItsLaneSpeedAndMakesOneSmallLaneChangeStepAtFiveSeconds) {
  // Ten units ahead of the player (thisPosition z 0): the timer releases the move at once.
  AICarMovement* m = Mover(kLanes[1], 10, kLanes[3]);
  EXPECT_EQ(m->speed, 10);
  EXPECT_EQ(m->MaxSpeed, 30);
  EXPECT_EQ(m->targets[2].x, kLanes[2]);
  EXPECT_EQ(m->lanes, kLanes);
  Run(0.5f);
  EXPECT_FLOAT_EQ(m->speed, 7);  // lane 1's speed, 10 × 0.7
  EXPECT_EQ(m->R, 0);
  Run(4.48f);
  EXPECT_EQ(changeSteps, 0);
  EXPECT_EQ(X(m), kLanes[1]);
  Run(0.04f);
  EXPECT_EQ(changeSteps, 1);
  // No traffic: the authored pick stands; 1 % of the way at a 0.02 s frame.
  EXPECT_FLOAT_EQ(X(m), kLanes[1] + 0.01f * (kLanes[3] - kLanes[1]));
  EXPECT_FLOAT_EQ(m->LCDTimer, m->LaneChangeDelay + 1);
  EXPECT_FALSE(m->changedLanes);
  Run(10);
  EXPECT_EQ(changeSteps, 1) << "once";
  EXPECT_FLOAT_EQ(X(m), kLanes[1] + 0.01f * (kLanes[3] - kLanes[1]));
}

TEST_F(MovementTest, PicksTheLowerLaneAndStaysWhenTrafficBlocksIt) {
  struct Case {
    const char* what;
    float trafficZ;  // a traffic car in lane 0 (the pick from lane 1 with R = 0)
    float x;         // expected x after the step
  } cases[] = {
      {"a free lane 0: 1 % toward it", 60, kLanes[1] + 0.01f * (kLanes[0] - kLanes[1])},
      {"a car within the gap: no move", 15, kLanes[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tw::GameObject* traffic = Box({kLanes[0], 0, c.trafficZ}, "trafficCar");
    AICarMovement* m = Mover(kLanes[1], 10, kLanes[3]);
    Run(5.02f);
    EXPECT_FLOAT_EQ(X(m), c.x);
    world.DestroyImmediate(m->gameObject());
    world.DestroyImmediate(traffic);
  }
}

TEST_F(MovementTest, OffTheLanesItMakesNoPickAndMovesTowardItsAuthoredLane) {
  AICarMovement* m = Mover(0, 10, kLanes[3]);
  Run(0.5f);
  EXPECT_EQ(m->speed, 10) << "no lane speed off the lanes";
  Run(4.52f);
  EXPECT_FLOAT_EQ(X(m), 0.01f * kLanes[3]);
}

}  // namespace
}  // namespace race_test
