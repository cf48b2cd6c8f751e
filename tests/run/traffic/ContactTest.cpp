// Hits: the player's hit (crash state, hazard lights, sounds below speed 6, the slide to the
// roadside), another traffic car's hit, the "StopCar" message and removal behind the player.
#include <ostream>

#include "TrafficTestSupport.h"

namespace traffic_test {
namespace {

// The recorder is fetched after the base set-up and before a test spawns its cars, so the tests
// can count plays by clip name from the first step on.
class Hits : public TrafficTest {
 protected:
  void SetUp() override {
    TrafficTest::SetUp();
    sound = Sound();
  }
  RecordingSound* sound = nullptr;
};

// One player speed and whether the hit should be heard. The crash itself is expected at every
// speed.
struct PlayerHitCase {
  float playerSpeed;
  bool sounds;
};
// GoogleTest finds this overload through the parameter type's namespace, so it must stay beside
// the struct; it makes a failing case show its speed.
void PrintTo(const PlayerHitCase& c, std::ostream* os) { *os << "speed" << c.playerSpeed; }

class PlayerHit : public Hits, public ::testing::WithParamInterface<PlayerHitCase> {};

// The car starts with a turning wheel, so the zero after the step proves the hit reset it. Its
// lane-change draw is set to 1, a value that never starts a lane change, so nothing else moves it
// sideways.
TEST_P(PlayerHit, CrashesTheCarWithHazardLightsAndSoundsOnlyBelowSpeedSix) {
  const PlayerHitCase c = GetParam();
  PlayerStandIn* player = Player({0.5f, 0, 47}, c.playerSpeed);  // overlaps the car's box
  trafficCar* car = Spawn({}, {kLanes[2], 0, 50});
  car->RandomizerForLaneChange = 1;
  car->wheelTurnSpeed = 3;
  Step();
  EXPECT_TRUE(car->crashed);
  EXPECT_EQ(car->speed, 0);
  EXPECT_EQ(car->wheelTurnSpeed, 0);
  LightChange* lights = Lights(car);
  EXPECT_TRUE(lights->LightActivator && lights->LeftLane && lights->RightLane);
  // The flag follows the sounds, not the crash: at speed 6 the car is crashed but the flag stays
  // false.
  EXPECT_EQ(car->playedCrashSound, c.sounds);
  EXPECT_EQ(sound->Count("Horn"), c.sounds ? 1 : 0);
  EXPECT_EQ(sound->Count("Bump"), c.sounds ? 1 : 0);

  // Touching again plays nothing more.
  player->transform().SetPosition({0.5f, 0, 30});
  // The boxes have to separate first, so that the next overlap is a new contact.
  Step(3);
  // The crashed car has been sliding meanwhile, so the player is placed relative to where it is
  // now.
  player->transform().SetPosition({X(car) - 0.5f, 0, Z(car) - 3});
  Step(2);
  // Two in total is the one horn and one bump of the first contact.
  EXPECT_EQ(sound->Count("Horn") + sound->Count("Bump"), c.sounds ? 2 : 0);
}

// 5.9 and 6 sit on either side of the limit, which is strict: 6 is already silent.
INSTANTIATE_TEST_SUITE_P(Speeds, PlayerHit,
                         ::testing::Values(PlayerHitCase{0, true}, PlayerHitCase{5.9f, true},
                                           PlayerHitCase{6, false}, PlayerHitCase{25, false}));

TEST_F(Hits, ACrashedCarSlidesToTheRoadsideAwayFromThePlayerAndKeepsStopping) {
  Player({0.5f, 0, 47}, 20);
  trafficCar* right = Spawn({}, {kLanes[2], 0, 50});  // right of the player
  right->RandomizerForLaneChange = 1;
  Step();
  ASSERT_TRUE(right->crashed);
  const tw::Vec3 p0 = right->transform().position();
  // Set again after the crash, so the zero checked below can only come from the step that follows.
  right->wheelTurnSpeed = 5;
  Step();
  // forward slide 30 → 29.7; then 1/150 of the way to (xLimitRight + 2, y, z + 29.7).
  EXPECT_FLOAT_EQ(right->afterCrashForwardPosition, 29.7f);
  const tw::Vec3 p1 = right->transform().position();
  // Each step covers a fixed share of the remaining distance, so the slide slows as it nears 6.
  // From x = 1, for example, the first step covers 5/150, about 0.033.
  EXPECT_NEAR(p1.x, p0.x + (6 - p0.x) * (kDt / 3), 1e-5f);
  EXPECT_NEAR(p1.z, p0.z + 29.7f * (kDt / 3), 1e-4f);
  EXPECT_EQ(p1.y, p0.y);
  EXPECT_EQ(right->wheelTurnSpeed, 0);  // StopCar every crashed step
  // The gap shrinks by a factor of 149/150 per step; after 1500 steps less than a thousandth of it
  // is left, well inside the tolerance.
  Step(1500);
  EXPECT_NEAR(X(right), 6, 0.01f);
  EXPECT_EQ(right->speed, 0);
}

// Mirror of the case above: the car at x = -1 is left of the player at -0.5, so it ends 2 beyond
// the left limit, at -6.
TEST_F(Hits, ACarLeftOfThePlayerSlidesBeyondTheLeftLimit) {
  Player({-0.5f, 0, 47}, 20);
  trafficCar* left = Spawn({}, {kLanes[1], 0, 50});
  left->RandomizerForLaneChange = 1;
  Step(1500);
  ASSERT_TRUE(left->crashed);
  EXPECT_NEAR(X(left), -6, 0.01f);
}

// Unlike the player's hit, this one leaves crashed false, which is why the cars can pick up speed
// again on the next step. No horn or bump is played.
TEST_F(Hits, AnotherTrafficCarStopsItForAMomentWithHazardLights) {
  Player({0, 0, 0}, 20, false);
  trafficCar* a = Spawn({}, {kLanes[1], 0, 20});
  trafficCar* b = Spawn({}, {kLanes[1], 0, 23});  // boxes overlap
  a->RandomizerForLaneChange = b->RandomizerForLaneChange = 1;
  Step();
  for (trafficCar* c : {a, b}) {
    EXPECT_EQ(c->speed, 0);
    EXPECT_FALSE(c->crashed);
    EXPECT_TRUE(Lights(c)->LightActivator && Lights(c)->LeftLane && Lights(c)->RightLane);
  }
  Step();
  EXPECT_GT(a->speed, 0);  // the lane pull brings it back
  EXPECT_GT(b->speed, 0);
  EXPECT_EQ(sound->played.size(), 0u);
}

// The same overlap as in the previous test, but 60 ahead of the player instead of 20: both cars
// are destroyed rather than stopped.
TEST_F(Hits, AHitFarAheadOfThePlayerRemovesTheCar) {
  Player({0, 0, 0}, 20, false);
  trafficCar* a = Spawn({}, {kLanes[1], 0, 60});
  trafficCar* b = Spawn({}, {kLanes[1], 0, 63});
  // Taken before the step because the raw pointers a and b must not be used once the cars are
  // destroyed; a Ref turns false instead.
  tw::Ref<tw::GameObject> ra = a->gameObject(), rb = b->gameObject();
  Step();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
}

// The message is addressed by object name, so the two cars get different names and the second
// message cannot reach the first car.
TEST_F(Hits, StopCarMessageStopsTheWheelsOfBothBehaviours) {
  for (bool second : {false, true}) {
    trafficCar* car =
        Spawn({.name = second ? "Bus" : "Sedan", .secondBehaviour = second}, {1, 0, 50});
    car->wheelTurnSpeed = 4;
    EXPECT_TRUE(world.SendMessageTo(car->gameObject()->name(), "StopCar"));
    EXPECT_EQ(car->wheelTurnSpeed, 0) << second;
  }
}

struct RemovalCase {
  bool secondBehaviour;
  // Only the first behaviour obeys this; the second is expected to remove at 7 whatever is given
  // here.
  float authoredDistance;
  // A negative value puts the car ahead: -50 places it at z = 150 with the player at 100.
  float behind;  // how far behind the player the car is
  bool removed;
};
void PrintTo(const RemovalCase& c, std::ostream* os) {
  *os << (c.secondBehaviour ? "ChangeLanes" : "trafficCar") << "_distance" << c.authoredDistance
      << "_behind" << c.behind;
}

class Removal : public TrafficTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(Removal, BehindThePlayerByMoreThanTheRemovalDistance) {
  const RemovalCase c = GetParam();
  Player({0, 0, 100}, 20, false);
  // Between lanes and at rest before the first ten seconds: nothing changes its speed or z.
  trafficCar* car =
      Spawn({.secondBehaviour = c.secondBehaviour, .destroyDistance = c.authoredDistance},
            {0.5f, 0, 100 - c.behind});
  car->speed = 0;
  car->RandomizerForLaneChange = 1;
  // Watches the object across the step, since the car pointer is no longer valid if the car was
  // removed.
  tw::Ref<tw::GameObject> ref = car->gameObject();
  Step();
  EXPECT_EQ(static_cast<bool>(ref), !c.removed);
}

// The comparison is strict: at exactly 7 the car stays, at 7.01 it goes. With 12 authored, 11
// behind is still kept. The second behaviour ignores its 20 and removes at 7.01.
INSTANTIATE_TEST_SUITE_P(
    Distances, Removal,
    ::testing::Values(RemovalCase{false, 7, 6.99f, false}, RemovalCase{false, 7, 7, false},
                      RemovalCase{false, 7, 7.01f, true}, RemovalCase{false, 12, 11, false},
                      RemovalCase{false, 12, 12.5f, true}, RemovalCase{true, 20, 7.01f, true},
                      RemovalCase{true, 20, 6.99f, false}, RemovalCase{false, 7, -50, false}));

TEST_F(TrafficTest, CarsDriveOffAheadUntilThePlayerPassesThem) {
  PlayerStandIn* player = Player({0, 0, 0}, 20, false);
  player->velocity = 60;  // well faster than the traffic
  std::vector<tw::Ref<tw::GameObject>> cars;
  // Cars sharing a lane start 48 apart, so none overlap at the start; the last one begins at z =
  // 114.
  for (int i = 0; i < 8; ++i) {
    trafficCar* c = Spawn({}, {kLanes[i % 4], 0, 30.0f + 12 * i});
    cars.emplace_back(c->gameObject());
  }
  // A tenth of a second: the player has covered about 6 units and is still behind the nearest car,
  // which started at 30, so all eight must remain.
  Step(5);
  EXPECT_EQ(world.CountWithTag("trafficCar"), 8u);
  Step(1500);  // 30 s: the player is hundreds of units ahead
  EXPECT_EQ(world.CountWithTag("trafficCar"), 0u);
}

}  // namespace
}  // namespace traffic_test
