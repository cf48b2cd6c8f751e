// Compounds of many boxes: every child box takes part in the overlap tests of pairs that are
// not solved (frozen, kinematic and static sides, triggers), however many boxes the body has.
#include <string>

#include "platform/physics/PhysicsTestSupport.h"

using namespace tw;
using namespace tw::test;

namespace {

// How the train's body is set up: all axes frozen, kinematic, or neither.
enum class TrainKind { Frozen, Kinematic, Dynamic };
// What meets the train. In the last kind the trigger is a child box of a frozen body, so the
// object that moves is not the one that touches.
enum class OtherKind { StaticBox, FrozenBody, KinematicBody, StaticTrigger, TriggerOnFrozenBody };

// One pairing of train and other; label becomes part of the test name and must stay alphanumeric.
struct CompoundCase {
  const char* label;
  TrainKind train;
  OtherKind other;
};

// The bool is the creation order, train first or last, so each pairing is tested both ways round.
class CompoundReach : public PhysicsTest,
                      public ::testing::WithParamInterface<std::tuple<CompoundCase, bool>> {};

constexpr int kBoxes = 80;
// Far along the list, so a search that stopped after a fixed smaller number of boxes would miss
// it.
constexpr int kTouched = 69;  // the 70th box
constexpr float kSpacing = 2.0f;

TEST_P(CompoundReach, EveryChildBoxOfALargeCompoundIsSeen) {
  const auto& [c, trainFirst] = GetParam();
  const bool trigger = c.other == OtherKind::StaticTrigger ||
                       c.other == OtherKind::TriggerOnFrozenBody;
  const float x = kSpacing * kTouched;

  GameObject* train = nullptr;
  std::vector<GameObject*> cars;
  // The cars are children of the one object with a Rigidbody, so all 80 boxes belong to a single
  // body.
  auto makeTrain = [&] {
    train = world.CreateObject("Train");
    Rigidbody* rb = Body(train, false, c.train == TrainKind::Kinematic);
    if (c.train == TrainKind::Frozen) rb->constraints = RigidbodyConstraints::FreezeAll;
    for (int i = 0; i < kBoxes; ++i)
      cars.push_back(Box("Car" + std::to_string(i), {kSpacing * static_cast<float>(i), 0, 0},
                         {1, 1, 1}, false, &train->transform()));
  };
  GameObject* mover = nullptr;   // the object moved onto the 70th box
  GameObject* touching = nullptr;  // its box's object
  auto makeOther = [&] {
    switch (c.other) {
      case OtherKind::StaticBox:
      case OtherKind::StaticTrigger:
        mover = touching = Box("Other", {x, 0, 5}, {1, 1, 1}, trigger);
        break;
      case OtherKind::FrozenBody:
      case OtherKind::KinematicBody:
        mover = touching = Box("Other", {x, 0, 5});
        Body(mover, false, c.other == OtherKind::KinematicBody)->constraints =
            c.other == OtherKind::FrozenBody ? RigidbodyConstraints::FreezeAll
                                             : RigidbodyConstraints::None;
        break;
      case OtherKind::TriggerOnFrozenBody:
        mover = Box("Carrier", {x, 0, 8});
        Body(mover)->constraints = RigidbodyConstraints::FreezeAll;
        // Placed relative to the carrier: 8 - 3 puts the trigger at z = 5, like the other kinds,
        // while the carrier's own box stays 3 units further from the train.
        touching = Box("Other", {0, 0, -3}, {1, 1, 1}, true, &mover->transform());
        break;
    }
  };
  if (trainFirst) {
    makeTrain();
    makeOther();
  } else {
    makeOther();
    makeTrain();
  }
  Listener* trainHears = Listen(train);
  Listener* carHears = Listen(cars[kTouched]);
  Listener* otherHears = Listen(touching);
  // A static box or trigger has no body, which leaves only the train; its 80 boxes count as one.
  ASSERT_EQ(physics.bodyCount(),
            c.other == OtherKind::StaticBox || c.other == OtherKind::StaticTrigger ? 1 : 2);

  Steps(2);
  // Makes sure that whatever is heard later comes from the move and not from the set-up.
  ASSERT_TRUE(trainHears->contacts.empty() && trainHears->entered.empty()) << "apart at first";

  // Onto the 70th box, overlapping it by a tenth and no other box.
  mover->transform().Translate({0, 0, -4.1f});
  // The box is now at z = 0.9 and reaches down to 0.4, inside the car's face at 0.5. In x it spans
  // 137.5 to 138.5, clear of the neighbours, which end at 136.5 and begin at 139.5.
  Steps(1);
  if (trigger) {
    ASSERT_EQ(otherHears->entered.size(), 1u);
    // The trigger is told of the child box's object, not of the train that owns the body; the
    // train and the touched car each hear it once.
    EXPECT_EQ(otherHears->entered[0], cars[kTouched]);
    ASSERT_EQ(trainHears->entered.size(), 1u);
    EXPECT_EQ(trainHears->entered[0], touching);
    ASSERT_EQ(carHears->entered.size(), 1u);
    EXPECT_TRUE(trainHears->contacts.empty());
  } else {
    ASSERT_EQ(otherHears->contacts.size(), 1u);
    EXPECT_EQ(otherHears->contacts[0].other, cars[kTouched]) << "the touched box's object";
    // The point may lie anywhere on the shared face, 0.5 to either side of x = 138, plus a small
    // margin.
    EXPECT_NEAR(otherHears->contacts[0].point.x, x, 0.6f);
    ASSERT_EQ(trainHears->contacts.size(), 1u);
    EXPECT_EQ(trainHears->contacts[0].other, touching);
    ASSERT_EQ(carHears->contacts.size(), 1u);
    EXPECT_TRUE(trainHears->entered.empty());
  }
}

// Both sides here are frozen, kinematic or static, except in the last row, where the trigger keeps
// the pair from being solved.
const CompoundCase kCases[] = {
    {"FrozenOnStaticBox", TrainKind::Frozen, OtherKind::StaticBox},
    {"FrozenOnFrozenBody", TrainKind::Frozen, OtherKind::FrozenBody},
    {"FrozenOnKinematicBody", TrainKind::Frozen, OtherKind::KinematicBody},
    {"KinematicOnFrozenBody", TrainKind::Kinematic, OtherKind::FrozenBody},
    {"FrozenInStaticTrigger", TrainKind::Frozen, OtherKind::StaticTrigger},
    {"FrozenInTriggerOnABody", TrainKind::Frozen, OtherKind::TriggerOnFrozenBody},
    {"KinematicInStaticTrigger", TrainKind::Kinematic, OtherKind::StaticTrigger},
    {"DynamicInStaticTrigger", TrainKind::Dynamic, OtherKind::StaticTrigger},
};

INSTANTIATE_TEST_SUITE_P(Cases, CompoundReach,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).label) +
                                  (std::get<1>(info.param) ? "_TrainFirst" : "_TrainLast");
                         });

}  // namespace
