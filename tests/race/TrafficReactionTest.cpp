// How the run's traffic and the player's car meet the opponents: the second traffic behaviour's
// forward sensor is the race's FrontCheck and opens its lane-change gate, a traffic car that an
// opponent runs into knocks it out and drives on, and the player's car crashes into an opponent
// above speed 5 and bumps it below.
#include "RaceTestSupport.h"
#include "run/ChangeLanes.h"
#include "run/trafficCar.h"
#include "shared/GamePlayControllerState.h"

namespace race_test {
namespace {

class TrafficReactionTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    Targets();
    shared::CarController.thisPosition = {0, 0, -100};  // the player far behind
    shared::CarController.carName = "Comet";
  }
  // A traffic car of the run on lane `lane`, `z` ahead; with `sensor` it is the second
  // behaviour with a FrontCheck child on its nose.
  trafficCar* Traffic(int lane, float z, bool sensor) {
    tw::GameObject* o = world.CreateObject(sensor ? "SchoolBus" : "Sedan");
    o->SetActive(false);
    o->SetTag("trafficCar");
    o->transform().SetPosition({kLanes[static_cast<size_t>(lane)], 0, z});
    auto* box = o->AddComponent<tw::BoxCollider>();
    box->center = {0, 0.5f, 0};
    box->size = {1.1f, 0.8f, 2.3f};
    trafficCar* car;
    if (sensor) {
      auto* second = o->AddComponent<ChangeLanes>();
      tw::GameObject* nose = world.CreateObject("FrontSensor", &o->transform());
      nose->transform().SetLocalPosition({0, 0.5f, 1.3f});
      nose->AddComponent<FrontCheck>();
      second->carAtFront = nose;
      car = second;
    } else {
      car = o->AddComponent<trafficCar>();
    }
    car->RandomizerForLaneChange = 1;
    o->SetActive(true);
    return car;
  }
};

TEST_F(TrafficReactionTest, TheSecondTrafficBehavioursSensorIsTheRacesFrontCheck) {
  trafficCar* bus = Traffic(1, 20, true);
  OpponentSetup s;
  s.lane = 1;
  s.z = 28;
  s.sensors = false;
  Opponent(s);
  bus->RandomizerForLaneChange = 13;  // a draw that would never allow a lane change
  Step();
  EXPECT_EQ(bus->RandomizerForLaneChange, 4) << "any sensor opens the gate";
  FrontCheck* nose = bus->gameObject()->GetComponentInChildren<FrontCheck>();
  ASSERT_NE(nose, nullptr);
  EXPECT_TRUE(nose->frontCar) << "it sees the opponent ahead";
  for (const std::string& e : errors)
    EXPECT_EQ(e.find("ChangeLanes"), std::string::npos) << e;
}

TEST_F(TrafficReactionTest, AnOpponentThatRunsIntoTrafficIsKnockedOutAndTheTrafficDrivesOn) {
  trafficCar* car = Traffic(0, 4, false);  // the slow lane
  OpponentSetup s;
  s.lane = 0;
  s.sensors = false;
  AICar* ai = Opponent(s);
  tw::Ref<tw::GameObject> opp = ai->gameObject();
  for (int i = 0; i < 100 && opp->activeSelf(); ++i) Step();
  EXPECT_FALSE(opp->activeSelf());
  EXPECT_EQ(knockOut->text, "Rico has been Knocked Out");
  EXPECT_FALSE(car->crashed) << "an opponent is not the player";
  const float z = Z(car);
  Step(10);
  EXPECT_GT(Z(car), z) << "the traffic car keeps driving";
}

TEST_F(TrafficReactionTest, ThePlayersCarCrashesIntoAnOpponentAtSpeedAndBumpsItBelow) {
  struct Case {
    float speed;
    bool crash;
  } cases[] = {{8, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    shared::ResetClassWideState();
    shared::GamePlayController.LanesForLaneChange = kLanes;
    CarController::xLimitLeft = -4;
    CarController::xLimitRight = 4;
    OpponentSetup s;
    s.lane = 1;
    s.z = 30;
    s.sensors = false;
    AICar* ai = Opponent(s);
    CarController* car = PlayerCar({kLanes[1], 0.5f, 0});
    int ended = 0;
    CarController::gameEnded.Add([&](tw::Object*) { ++ended; }, nullptr);
    Step();
    // Put the car right behind the opponent at the case's speed.
    Body(car)->SetPosition({X(ai), 0.5f, Z(ai) - 2.4f});
    // Coasting, the step's speed is 2 × carSpeed × (D − dt / 20): D is held where that is the
    // case's speed while the car closes in.
    const float factor = c.speed / 4 + kDt / 20;
    tw::Ref<tw::GameObject> opp = ai->gameObject();
    bool touched = false;
    for (int i = 0; i < 10 && !touched; ++i) {
      CarController::isDoubleSpeed = factor;
      Step();
      touched = CarController::hasCrashed || CarController::isDoubleSpeed < factor * 0.8f;
    }
    EXPECT_TRUE(touched);
    EXPECT_EQ(CarController::hasCrashed, c.crash);
    EXPECT_EQ(shared::GamePlayController.isGameEnded, c.crash);
    EXPECT_EQ(ended, c.crash ? 1 : 0);
    EXPECT_TRUE(opp->activeSelf()) << "the player does not knock an opponent out";
    world.DestroyImmediate(car->gameObject());
    world.DestroyImmediate(opp.get());
  }
}

}  // namespace
}  // namespace race_test
