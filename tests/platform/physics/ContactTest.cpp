// Contact-begin and trigger-enter notifications: once per new pair, both sides, who hears
// them, what they carry and in which order.
#include "platform/physics/PhysicsTestSupport.h"

using namespace tw;
using namespace tw::test;

namespace {

TEST_F(PhysicsTest, ContactBeginsOncePerTouchAndAgainAfterSeparating) {
  GameObject* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
  wall->SetTag("trafficCar");
  Listener* wallHears = Listen(wall);
  GameObject* car = Box("Car", {0, 0, 0});
  car->SetTag("Player");
  Body(car);
  Listener* carHears = Listen(car);
  auto* driver = car->AddComponent<Driver>();

  driver->velocity = {0, 0, 10};
  Steps(60);  // reaches the wall after ~0.35 s and keeps pressing against it
  ASSERT_EQ(carHears->contacts.size(), 1u);
  ASSERT_EQ(wallHears->contacts.size(), 1u);
  const Collision& c = carHears->contacts[0];
  EXPECT_EQ(c.other, wall);
  EXPECT_EQ(c.otherTag, "trafficCar");
  EXPECT_NEAR(c.relativeVelocity.z, 10.0f, 1e-3f);  // the car's velocity minus the wall's
  EXPECT_NEAR(c.normal.z, -1.0f, 1e-3f);            // pushes the car back, away from the wall
  EXPECT_NEAR(c.point.z, 4.5f, 0.05f);
  EXPECT_EQ(wallHears->contacts[0].other, car);
  EXPECT_EQ(wallHears->contacts[0].otherTag, "Player");
  EXPECT_NEAR(wallHears->contacts[0].relativeVelocity.z, -10.0f, 1e-3f);
  EXPECT_NEAR(wallHears->contacts[0].normal.z, 1.0f, 1e-3f);

  driver->velocity = {0, 0, -5};  // back off
  Steps(20);
  EXPECT_EQ(carHears->contacts.size(), 1u);
  driver->velocity = {0, 0, 5};  // and touch again
  Steps(40);
  EXPECT_EQ(carHears->contacts.size(), 2u);
  EXPECT_EQ(wallHears->contacts.size(), 2u);
}

TEST_F(PhysicsTest, BodyOwnerAndTouchingChildBoxHearIt_OtherIsTheTouchedBox) {
  // A body whose only box is on a child object; the other side's box is a tagged child too.
  GameObject* car = world.CreateObject("Car");
  Body(car);
  GameObject* carBox = Box("CarBox", {0, 0, 0}, {1, 1, 1}, false, &car->transform());
  Listener* carHears = Listen(car);
  Listener* carBoxHears = Listen(carBox);
  car->AddComponent<Driver>()->velocity = {0, 0, 8};

  GameObject* truck = world.CreateObject("Truck");
  truck->transform().SetPosition({0, 0, 4});
  truck->SetTag("Untagged");
  Rigidbody* truckBody = Body(truck);
  truckBody->constraints = RigidbodyConstraints::FreezeAll;
  GameObject* cab = Box("Cab", {0, 0, 0}, {2, 2, 1}, false, &truck->transform());
  cab->SetTag("trafficCar");
  Box("Trailer", {0, 0, 3}, {2, 2, 4}, false, &truck->transform());
  Listener* truckHears = Listen(truck);
  Listener* cabHears = Listen(cab);

  EXPECT_EQ(physics.bodyCount(), 2);
  EXPECT_EQ(physics.staticBoxCount(), 0);
  Steps(40);
  ASSERT_EQ(carHears->contacts.size(), 1u);
  ASSERT_EQ(carBoxHears->contacts.size(), 1u);
  EXPECT_EQ(carHears->contacts[0].other, cab);
  EXPECT_EQ(carHears->contacts[0].otherTag, "trafficCar");
  ASSERT_EQ(truckHears->contacts.size(), 1u);
  ASSERT_EQ(cabHears->contacts.size(), 1u);
  EXPECT_EQ(truckHears->contacts[0].other, carBox);
  EXPECT_EQ(truck->transform().position(), Vec3(0, 0, 4));  // fully frozen: not pushed
}

// Traffic: bodies with every axis frozen, moved by setting their positions. They still pair
// with each other, with static boxes and with kinematic bodies, like any dynamic body.
TEST_F(PhysicsTest, FullyFrozenBodiesMovedByPositionReportLikeDynamicOnes) {
  auto frozenCar = [&](const char* name, Vec3 p) {
    GameObject* o = Box(name, p);
    o->SetTag("trafficCar");
    Body(o, true)->constraints = RigidbodyConstraints::FreezeAll;
    return o;
  };
  GameObject* a = frozenCar("A", {0, 5, 0});
  GameObject* b = frozenCar("B", {0, 5, 3});
  Listener* aHears = Listen(a);
  Listener* bHears = Listen(b);
  GameObject* post = Box("Post", {3, 5, 0});
  Listener* postHears = Listen(post);
  GameObject* k = Box("K", {-3, 5, 0});
  Body(k, false, true);
  Listener* kHears = Listen(k);
  Steps(5);
  EXPECT_EQ(a->transform().position(), Vec3(0, 5, 0)) << "gravity cannot move it";
  EXPECT_TRUE(aHears->contacts.empty());
  for (int i = 0; i < 10; ++i) {  // A creeps into B
    a->transform().Translate({0, 0, 0.25f});
    world.StepFrame();
  }
  ASSERT_EQ(aHears->contacts.size(), 1u);
  EXPECT_EQ(aHears->contacts[0].other, b);
  ASSERT_EQ(bHears->contacts.size(), 1u);
  EXPECT_EQ(b->transform().position(), Vec3(0, 5, 3)) << "frozen bodies do not push each other";
  b->transform().SetPosition({2.5f, 5, 0});  // onto the static post
  Steps(1);
  EXPECT_EQ(postHears->contacts.size(), 1u);
  b->transform().SetPosition({-2.5f, 5, 0});  // onto the kinematic body
  Steps(1);
  EXPECT_EQ(kHears->contacts.size(), 1u);
  // Unfrozen, it is an ordinary dynamic body again.
  b->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::None);
  b->transform().SetPosition({0, 5, 20});
  Steps(20);
  EXPECT_LT(b->transform().position().y, 4.5f);
}

TEST_F(PhysicsTest, StaticAgainstStaticOrKinematicNeverReports) {
  Listener* a = Listen(Box("A", {0, 0, 0}));
  Listener* b = Listen(Box("B", {0.5f, 0, 0}));
  GameObject* k = Box("K", {0, 0.5f, 0});
  Body(k, false, true);
  Listener* kHears = Listen(k);
  Steps(5);
  EXPECT_TRUE(a->contacts.empty());
  EXPECT_TRUE(b->contacts.empty());
  EXPECT_TRUE(kHears->contacts.empty());
}

TEST_F(PhysicsTest, SimultaneousContactsAreDeliveredInCreationOrder) {
  std::vector<std::string> log;
  // A body created first, overlapping three static boxes created after it, in this order.
  GameObject* hub = Box("Hub", {0, 0, 0}, {6, 1, 1});
  Body(hub);
  Listen(hub, &log);
  for (const char* name : {"First", "Second", "Third"}) Listen(world.CreateObject(name), &log);
  // Their boxes: positions chosen so that the simulation finds them in no particular order.
  world.Find("Third")->transform().SetPosition({-2.6f, 0, 0});
  world.Find("First")->transform().SetPosition({2.6f, 0, 0});
  world.Find("Second")->transform().SetPosition({0, 0, 0.9f});
  for (const char* name : {"First", "Second", "Third"})
    world.Find(name)->AddComponent<BoxCollider>();
  Steps(1);
  std::vector<std::string> expected = {
      "contact Hub <- First",  "contact First <- Hub", "contact Hub <- Second",
      "contact Second <- Hub", "contact Hub <- Third", "contact Third <- Hub",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(PhysicsTest, TriggerEnterOnBothSidesOncePerEntry) {
  std::vector<std::string> log;
  GameObject* gate = Box("FinishLine", {0, 0, 10}, {10, 10, 1}, true);
  Listener* gateHears = Listen(gate, &log);
  GameObject* car = Box("Car", {0, 0, 0});
  car->SetTag("Player");
  Body(car);
  Listener* carHears = Listen(car, &log);
  auto* driver = car->AddComponent<Driver>();
  driver->velocity = {0, 0, 10};
  Steps(100);  // drives straight through: 20 units in 2 s
  EXPECT_GT(car->transform().position().z, 19.0f) << "a trigger blocks nothing";
  ASSERT_EQ(gateHears->entered.size(), 1u);
  EXPECT_EQ(gateHears->entered[0], car);
  ASSERT_EQ(carHears->entered.size(), 1u);
  EXPECT_EQ(carHears->entered[0], gate);
  EXPECT_TRUE(gateHears->contacts.empty());
  EXPECT_TRUE(carHears->contacts.empty()) << "trigger pairs are not contacts";
  EXPECT_EQ(log,
            (std::vector<std::string>{"trigger FinishLine <- Car", "trigger Car <- FinishLine"}));

  driver->velocity = {0, 0, -10};  // back through it
  Steps(100);
  EXPECT_EQ(gateHears->entered.size(), 2u);
}

TEST_F(PhysicsTest, TriggerOnAMovingBodyFindsStaticBoxesButNotItsOwnBody) {
  GameObject* car = Box("Car", {0, 0, 0});
  Body(car);
  GameObject* sensor = Box("Sensor", {0, 0, 1.5f}, {1, 1, 2}, true, &car->transform());
  Listener* sensorHears = Listen(sensor);
  Listener* carHears = Listen(car);
  GameObject* post = Box("Post", {0, 0, 6});
  Listener* postHears = Listen(post);
  car->AddComponent<Driver>()->velocity = {0, 0, 5};
  Steps(40);  // the sensor's front (2.5 + 4) is inside the post; the car's front (4.5) is not
  ASSERT_EQ(sensorHears->entered.size(), 1u);
  EXPECT_EQ(sensorHears->entered[0], post);
  EXPECT_EQ(carHears->entered.size(), 1u);  // the sensor's body owner hears it too
  EXPECT_EQ(postHears->entered.size(), 1u);
  EXPECT_EQ(postHears->entered[0], sensor);
  EXPECT_TRUE(carHears->contacts.empty());
  EXPECT_EQ(sensor->GetComponent<BoxCollider>()->attachedRigidbody(),
            car->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, TwoTriggersNeverPair) {
  Listener* a = Listen(Box("A", {0, 0, 0}, {1, 1, 1}, true));
  GameObject* b = Box("B", {0, 0, 0}, {1, 1, 1}, true);
  Body(b);
  Steps(3);
  EXPECT_TRUE(a->entered.empty());
}

TEST_F(PhysicsTest, DisabledComponentsDoNotHearNotifications) {
  Box("Wall", {0, 0, 0.95f});
  GameObject* car = Box("Car", {0, 0, 0});
  Body(car);
  Listener* on = Listen(car);
  Listener* off = Listen(car);
  off->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(on->contacts.size(), 1u);
  EXPECT_TRUE(off->contacts.empty());
}

// Destroys the other object when it hears of a contact, as a removal on touch does.
class DestroyOther : public Component {
 public:
  int heard = 0;
  void OnContactBegin(const Collision& c) override {
    ++heard;
    world().DestroyImmediate(c.other);
  }
};

TEST_F(PhysicsTest, ObjectDestroyedByAHandlerIsSkippedSafely) {
  GameObject* a = Box("A", {0, 0, 0});
  Body(a);
  auto* killer = a->AddComponent<DestroyOther>();
  Ref<GameObject> b(Box("B", {0, 0, 0.9f}));
  Listener* bHears = Listen(b.get());
  Ref<GameObject> c(Box("C", {0.9f, 0, 0}));
  Steps(1);
  EXPECT_EQ(killer->heard, 2);
  EXPECT_FALSE(b) << "destroyed by the handler";
  EXPECT_FALSE(c);
  (void)bHears;  // destroyed with its object before it could hear anything
  Steps(2);
  EXPECT_EQ(physics.staticBoxCount(), 0);
  EXPECT_EQ(killer->heard, 2);
}

// Deactivates its own object on contact, as a knocked-out opponent does.
class DeactivateSelf : public Component {
 public:
  int heard = 0;
  void OnContactBegin(const Collision&) override {
    ++heard;
    gameObject()->SetActive(false);
  }
};

TEST_F(PhysicsTest, DeactivatedBodyLeavesAndComesBackWithANewContact) {
  Box("Traffic", {0, 0, 0.9f});
  GameObject* opponent = Box("Opponent", {0, 0, 0});
  Body(opponent);
  auto* knock = opponent->AddComponent<DeactivateSelf>();
  Steps(1);
  EXPECT_EQ(knock->heard, 1);
  EXPECT_EQ(physics.bodyCount(), 0);
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, -5}, {0, 0, 1}, 4.8f));
  Steps(3);
  opponent->SetActive(true);  // still overlapping the traffic box: a new contact
  EXPECT_EQ(physics.bodyCount(), 1);
  Steps(1);
  EXPECT_EQ(knock->heard, 2);
}

}  // namespace
