// The second traffic behaviour: the free gap chosen from the vehicle's name, the forward sensor
// that opens the lane-change gate, and everything else as the first behaviour.
#include <ostream>

#include "TrafficTestSupport.h"

namespace traffic_test {

// Stands in for the race library's forward ray sensor: only its presence matters here.
class FrontCheckStandIn : public tw::Component {
 public:
  bool frontCar = false;
};

}  // namespace traffic_test

// Registration has to happen before any test runs, so it is the side effect of initialising a
// namespace-scope constant. The comma expression discards the call's result and yields true. The
// name given is "FrontCheck", the one that the missing-sensor error mentions, not the C++ class
// name.
[[maybe_unused]] static const bool kFrontCheckRegistered =
    (tw::RegisterComponentType<traffic_test::FrontCheckStandIn>(
         "FrontCheck",
         [](tw::TypeBuilder<traffic_test::FrontCheckStandIn>& t) {
           t.Field("frontCar", &traffic_test::FrontCheckStandIn::frontCar);
         }),
     true);

namespace traffic_test {
namespace {

struct NameGapCase {
  const char* templateName;
  float gap;
};
void PrintTo(const NameGapCase& c, std::ostream* os) { *os << c.templateName; }

class NameGap : public TrafficTest, public ::testing::WithParamInterface<NameGapCase> {};

TEST_P(NameGap, TheCopysNameChoosesTheGapALaterFragmentWinning) {
  const NameGapCase c = GetParam();
  // The authored gap of 9 belongs to no fragment, so a result of 9 can only mean that no fragment
  // matched.
  trafficCar* car = Spawn(
      {.name = c.templateName, .secondBehaviour = true, .customDelimiterInterval = 9}, {1, 0, 50});
  // The copy's name ends in "(Clone)", so comparing it with a whole bare name would find nothing.
  EXPECT_EQ(car->gameObject()->name(), std::string(c.templateName) + "(Clone)");
  EXPECT_EQ(car->CustomDelimiterInterval, c.gap);
}

// "PolicePickup" ends with the pickup's 11.5 and not the police car's 11, which shows the later
// match replacing the earlier one. "smallcar" keeps the authored 9 because case matters.
INSTANTIATE_TEST_SUITE_P(Fragments, NameGap,
                         ::testing::Values(NameGapCase{"TrailerAttach_Red", 15},
                                           NameGapCase{"SmallCar", 12}, NameGapCase{"SchoolBus", 15},
                                           NameGapCase{"Police-Car", 11}, NameGapCase{"Pickup", 11.5f},
                                           NameGapCase{"IceCreamtruck", 12}, NameGapCase{"DeliveryVan", 12},
                                           NameGapCase{"DeliverySemi", 12.5f}, NameGapCase{"CityBus", 15},
                                           NameGapCase{"Armored", 11}, NameGapCase{"Ambulance", 12},
                                           NameGapCase{"PolicePickup", 11.5f}, NameGapCase{"Sedan", 9},
                                           NameGapCase{"smallcar", 9}));

TEST_F(TrafficTest, TheFirstBehaviourKeepsItsAuthoredGapWhateverItsName) {
  trafficCar* car = Spawn({.name = "SchoolBus", .customDelimiterInterval = 9}, {1, 0, 50});
  EXPECT_EQ(car->CustomDelimiterInterval, 9);
}

// A school bus needs 15 units free on each side in the target lane; a sedan with the authored
// 10 does not mind a car 14 units ahead there.
TEST_F(TrafficTest, ASchoolBusNeedsTheWiderGap) {
  Player({0, 0, 0}, 0, false);
  for (auto [name, blocked] : {std::pair{"SchoolBus", true}, {"Sedan", false}}) {
    trafficCar* car = Spawn({.name = name, .secondBehaviour = true}, {kLanes[1], 0, 20});
    // The shut gate stops Step from starting a lane change by itself, so the direct ChangeLanes
    // call below is the only attempt. R = 1 aims it at the next lane to the right, from x = −1 to
    // x = 1.
    car->RandomizerForLaneChange = 1;
    car->R = 1;
    Step();
    // The obstacle is placed after the step, measured from where the car has moved to. Its 14
    // units fall between the two gaps: less than the bus's 15, more than the sedan's 10.
    tw::GameObject* other = Obstacle({kLanes[2], 0, Z(car) + 14});
    car->ChangeLanes();
    EXPECT_EQ(car->CloseCars, blocked) << name;
    world.DestroyImmediate(other);
    world.DestroyImmediate(car->gameObject());
  }
}

class Sensor : public TrafficTest {
 protected:
  // A second-behaviour template whose sensor sits on a child, as on the vehicle templates.
  tw::GameObject* WithSensor(bool sensorComponent) {
    tw::GameObject* t = Template({.name = "Pickup", .secondBehaviour = true});
    // The child is owned by the fixture's list like its parent, and the transform link alone makes
    // it part of the template. With false passed in, the object is there but has no sensor
    // component, which is a different case from having no object at all.
    tw::GameObject* s = Keep(std::make_unique<tw::GameObject>(nullptr, "FrontSensor"));
    s->transform().SetParent(&t->transform());
    if (sensorComponent) s->AddComponent<FrontCheckStandIn>();
    t->GetComponent<ChangeLanes>()->carAtFront = s;
    return t;
  }
};

TEST_F(Sensor, AnyFrontSensorOpensTheLaneChangeGateWhateverTheDraw) {
  PlayerStandIn* player = Player({0, 0, 0}, 0, false);
  Obstacle({100, 0, 900});
  auto* car = static_cast<ChangeLanes*>(SpawnCopy(WithSensor(true), {kLanes[1], 0, 20}));
  player->follow = car->gameObject();
  // The player keeps 20 units behind, so the distance between them does not grow during the long
  // run below. Its published speed of 0 also rules out an overtake.
  player->offset = {0, 0, -20};
  ASSERT_TRUE(car->carAtFront);
  EXPECT_NE(car->carAtFront.get()->transform().parent(), nullptr);
  // The reference must point to the copied child; one left on the template's child would have a
  // different parent.
  EXPECT_EQ(car->carAtFront->transform().parent()->gameObject(), car->gameObject());  // the copy's
  // A draw of 5 does not open the gate by itself, as the next test shows, so the change to 4 after
  // one step comes from the sensor.
  car->RandomizerForLaneChange = 5;
  car->R = 1;
  Step();
  EXPECT_EQ(car->RandomizerForLaneChange, 4);
  EXPECT_EQ(car->PickedLaneX, kLanes[2]);
  Step(800);
  EXPECT_TRUE(car->changedLanes);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Sensor, WithoutASensorTheDrawDecides) {
  Player({0, 0, 0}, 0, false);
  Obstacle({100, 0, 900});
  trafficCar* plain =
      Spawn({.name = "Pickup", .secondBehaviour = true, .pickedLaneX = 42}, {kLanes[1], 0, 20});
  plain->RandomizerForLaneChange = 5;
  trafficCar* noSensor = SpawnCopy(WithSensor(false), {kLanes[1], 0, 40});
  noSensor->RandomizerForLaneChange = 5;
  noSensor->PickedLaneX = 42;
  Step(20);
  for (trafficCar* c : {plain, noSensor}) {
    EXPECT_EQ(c->RandomizerForLaneChange, 5);
    EXPECT_EQ(c->PickedLaneX, 42);
    EXPECT_EQ(X(c), kLanes[1]);
  }
  // Two cars run for 20 steps and one error results: the car without a sensor object is silent,
  // and the one whose object lacks the component reports it a single time.
  ASSERT_EQ(errors.size(), 1u);  // the object without a sensor, once
  EXPECT_NE(errors[0].find("FrontCheck"), std::string::npos);
}

TEST_F(TrafficTest, TheSecondBehaviourAlsoHasTheSameContactsAndLights) {
  // The centres are 3 apart lengthwise and 0.5 sideways, while the boxes are 4 long and 1.8 wide,
  // so they overlap from the start and one step is enough for the contact.
  Player({0.5f, 0, 47}, 3);
  trafficCar* car = Spawn({.name = "Ambulance", .secondBehaviour = true}, {kLanes[2], 0, 50});
  car->RandomizerForLaneChange = 1;
  Step();
  EXPECT_TRUE(car->crashed);
  EXPECT_TRUE(Lights(car)->LeftLane && Lights(car)->RightLane);
}

}  // namespace
}  // namespace traffic_test
