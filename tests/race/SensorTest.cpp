// The opponents' ray sensors: what the forward sensor reports by the tag of the first box ahead,
// the side sensors' anything-at-all reading, their lengths, layer 8 and triggers unseen, and
// when each updates.
#include "RaceTestSupport.h"

namespace race_test {
namespace {

class SensorTest : public RaceTest {
 protected:
  template <typename S>
  S* Lone(float yaw = 0) {
    tw::GameObject* o = world.CreateObject("Sensor");
    o->transform().SetPosition({0, 0.5f, 0});
    o->transform().SetEulerAngles({0, yaw, 0});
    return o->AddComponent<S>();
  }
};

struct FrontCase {
  const char* what;
  const char* tag;
  float distance;  // from the sensor to the near face of the box
  bool before;     // the flag before the step
  bool after;
};

TEST_F(SensorTest, FrontSensorReportsCarsByTagAndKeepsItsReadingForAnythingElse) {
  const FrontCase cases[] = {
      {"traffic ahead", "trafficCar", 5, false, true},
      {"an opponent ahead", "opponents", 5, false, true},
      {"the player ahead", "Player", 5, false, true},
      {"scenery keeps a clear reading", "Untagged", 5, false, false},
      {"scenery keeps a car reading", "Untagged", 5, true, true},
      {"a longer tag is not a car", "trafficCarWreck", 5, false, false},
      {"just within 15 units", "trafficCar", 14.9f, false, true},
      {"beyond 15 units nothing is seen", "trafficCar", 15.1f, true, false},
  };
  for (const FrontCase& c : cases) {
    SCOPED_TRACE(c.what);
    FrontCheck* s = Lone<FrontCheck>();
    // A box 2.3 long whose near face is `distance` ahead.
    tw::GameObject* box = Box({0, 0, c.distance + 1.15f}, c.tag);
    s->frontCar = c.before;
    Step();
    EXPECT_EQ(s->frontCar, c.after);
    world.DestroyImmediate(box);
    world.DestroyImmediate(s->gameObject());
  }
}

TEST_F(SensorTest, FrontSensorIsClearedAtCreationAndClearsWhenNothingIsAhead) {
  tw::GameObject* o = world.CreateObject("Sensor");
  o->SetActive(false);
  auto* s = o->AddComponent<FrontCheck>();
  s->frontCar = true;  // as content might author it
  o->SetActive(true);
  EXPECT_FALSE(s->frontCar);
  s->frontCar = true;
  Step();
  EXPECT_FALSE(s->frontCar);
}

TEST_F(SensorTest, SensorsSeeThroughLayerEightAndTriggers) {
  FrontCheck* front = Lone<FrontCheck>();
  LeftSIdeCheck* left = Lone<LeftSIdeCheck>(-90);
  // Unseen: a layer-8 box and a trigger right ahead, a layer-8 box at the left.
  Box({0, 0, 3}, "Untagged", 8);
  tw::GameObject* trigger = Box({0, 0, 6}, "Untagged");
  trigger->GetComponent<tw::BoxCollider>()->isTrigger = true;
  Box({-0.6f, 0, 0}, "trafficCar", 8, false, {0.5f, 1, 0.5f});
  Step();
  EXPECT_FALSE(front->frontCar);
  EXPECT_FALSE(left->leftCar);
  // The car behind them is the first thing the forward ray meets.
  Box({0, 0, 10}, "trafficCar");
  Step();
  EXPECT_TRUE(front->frontCar);
}

TEST_F(SensorTest, SideSensorsReportAnythingWithinOneUnitOnTheirSide) {
  LeftSIdeCheck* left = Lone<LeftSIdeCheck>(-90);
  RightSIdeCheck* right = Lone<RightSIdeCheck>(90);
  EXPECT_LT(left->transform().forward().x, -0.99f);
  EXPECT_GT(right->transform().forward().x, 0.99f);
  // Scenery 0.9 units to the left (near face), a car 1.1 units to the right.
  tw::GameObject* wall = Box({-0.9f - 0.25f, 0, 0}, "Untagged", 0, false, {0.5f, 1, 0.5f});
  tw::GameObject* car = Box({1.1f + 0.25f, 0, 0}, "trafficCar", 0, false, {0.5f, 1, 0.5f});
  Step();
  EXPECT_TRUE(left->leftCar);
  EXPECT_FALSE(right->rightCar);
  // The wall goes, the car comes within reach.
  wall->transform().SetPosition({-3, 0, 0});
  car->transform().SetPosition({0.8f + 0.25f, 0, 0});
  Step();
  EXPECT_FALSE(left->leftCar);
  EXPECT_TRUE(right->rightCar);
}

TEST_F(SensorTest, SideSensorsUpdateInFramesAndTheFrontSensorInPhysicsSteps) {
  FrontCheck* front = Lone<FrontCheck>();
  RightSIdeCheck* right = Lone<RightSIdeCheck>(90);
  Box({0, 0, 4}, "trafficCar");
  Box({0.9f, 0, 0}, "Untagged", 0, false, {0.5f, 1, 0.5f});
  world.Frame(0.001);  // a frame without a physics step
  EXPECT_FALSE(front->frontCar);
  EXPECT_TRUE(right->rightCar);
  Step();
  EXPECT_TRUE(front->frontCar);
}

}  // namespace
}  // namespace race_test
