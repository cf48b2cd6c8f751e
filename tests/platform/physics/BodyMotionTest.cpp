// How bodies move: the velocity contract the driving model needs, constraints, drag, angular
// velocity, kinematic pushing, sleeping and transform edits made by game code.
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsTestSupport.h"

using namespace tw;
using namespace tw::test;

namespace {

// One row of the table. The test passes gravity to Body(), writes constraints to the authored
// field, and for onGround adds a ground box and drops the exact check on y.
struct VelocityCase {
  const char* label;
  bool gravity;
  RigidbodyConstraints constraints;
  bool onGround;  // resting on a static box, gravity on: moves in the ground plane
  Vec3 velocity;
};

// Runs the same exact-motion test once per VelocityCase, each time on a fresh fixture.
class VelocityContract : public PhysicsTest, public ::testing::WithParamInterface<VelocityCase> {};

// Driver logs a position for each step, and each logged position must equal the one before it plus
// velocity * step. Comparing neighbours rather than start and end pins down the exact rounding of
// every single addition.
TEST_P(VelocityContract, MovesExactlyByVelocityTimesStep) {
  const VelocityCase& c = GetParam();
  // The ground's top face is at y = -0.5 + 0.5 = 0, so a unit box centred at 0.5 starts out
  // resting on it. The fastest grounded case covers 31.7 * 6 s = 190 units, well short of the far
  // edge at z = 1000.
  if (c.onGround) Box("Ground", {0, -0.5f, 0}, {200, 1, 2000});
  GameObject* car = Box("Car", {0.25f, 0.5f, 3.0f});
  Rigidbody* rb = Body(car, c.gravity);
  rb->constraints = c.constraints;
  auto* driver = car->AddComponent<Driver>();
  driver->velocity = c.velocity;
  Steps(300);
  ASSERT_EQ(driver->positions.size(), 300u);
  const float step = dt();
  // Starts at 1 because each check needs the position logged one step earlier.
  for (size_t i = 1; i < driver->positions.size(); ++i) {
    const Vec3& a = driver->positions[i - 1];
    const Vec3& b = driver->positions[i];
    // Float precision: the very same single-precision sum, bit for bit.
    ASSERT_EQ(b.x, a.x + c.velocity.x * step) << c.label << " step " << i;
    ASSERT_EQ(b.z, a.z + c.velocity.z * step) << c.label << " step " << i;
    // On the ground, contact and gravity settle the height, so y has no exact sum to match and is
    // only checked loosely at the end.
    if (!c.onGround) {
      ASSERT_EQ(b.y, a.y + c.velocity.y * step) << c.label << " step " << i;
    }
  }
  if (c.onGround) {
    EXPECT_NEAR(driver->positions.back().y, 0.5f, 0.05f) << "rests on the ground";
  }
}

// The generated names use only the index, because the labels contain spaces and commas, which
// GoogleTest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, VelocityContract,
    ::testing::Values(
        VelocityCase{"gravity off", false, RigidbodyConstraints::None, false, {0.3f, 0.1f, 17.3f}},
        VelocityCase{"gravity on, y frozen",
                     true,
                     RigidbodyConstraints::FreezePositionY,
                     false,
                     {-0.7f, 0, 23.9f}},
        VelocityCase{"rotation frozen",
                     false,
                     RigidbodyConstraints::FreezeRotation,
                     false,
                     {1.1f, 0, 8.45f}},
        VelocityCase{"on the ground, gravity on",
                     true,
                     RigidbodyConstraints::None,
                     true,
                     {0.45f, 0, 31.7f}}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST_F(PhysicsTest, VelocityIsReadBackAndFrozenAxesAreDropped) {
  GameObject* o = Box("A", {0, 0, 0});
  Rigidbody* rb = Body(o);
  // The constraints must be in place before the velocity is set: the frozen components are dropped
  // from the value that velocity() returns, so {3, 4, 5} reads back as {0, 0, 5}.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX);
  rb->SetVelocity({3, 4, 5});
  EXPECT_EQ(rb->velocity(), Vec3(0, 0, 5));
  Steps(10);
  EXPECT_EQ(rb->position().x, 0.0f);
  EXPECT_EQ(rb->position().y, 0.0f);
  // Ten steps of 0.02 s at 5 units per second give about 1.0.
  EXPECT_GT(rb->position().z, 0.9f);
}

TEST_F(PhysicsTest, GravityPullsDynamicBodiesOnly) {
  Rigidbody* falling = Body(Box("Falling", {0, 10, 0}), true);
  Rigidbody* floating = Body(Box("Floating", {5, 10, 0}), false);
  // Gravity is switched on here as well, so staying at y = 10 shows that being kinematic overrides
  // it.
  Rigidbody* kinematic = Body(Box("Kinematic", {10, 10, 0}), true, true);
  Steps(50);  // one second
  // Adding up discrete steps differs from the closed formula by about g * dt / 2 * t = 0.098 after
  // one second, which is why the tolerance is 0.15.
  EXPECT_NEAR(falling->position().y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
  EXPECT_EQ(floating->position().y, 10.0f);
  EXPECT_EQ(kinematic->position().y, 10.0f);
  physics.SetGravity({0, 0, 0});
  Vec3 v = falling->velocity();
  Steps(5);
  // Exact equality: with no gravity and no contact, nothing may alter the velocity, not even by
  // rounding.
  EXPECT_EQ(falling->velocity(), v);
}

TEST_F(PhysicsTest, AngularVelocityIsInDegreesPerSecond) {
  Rigidbody* rb = Body(Box("Spinner", {0, 0, 0}));
  rb->SetAngularVelocity({0, 90, 0});
  EXPECT_NEAR(rb->angularVelocity().y, 90.0f, 1e-3f);
  Steps(50);  // one second
  Quat expected = QuatAngleAxis(90, kUp);
  // 50 steps of 0.02 s at 90 degrees per second make a quarter turn. A body that took the value as
  // radians would end up far from it.
  EXPECT_LT(QuatAngle(rb->transform().rotation(), expected), 0.5f);
  // +90 of yaw takes ahead (+z) to the right (+x).
  Vec3 ahead = rb->transform().forward();
  EXPECT_NEAR(ahead.x, 1.0f, 0.01f);
}

// Drag is a linear factor (1 - drag * dt) applied once per step. With dt = 0.02 the speed goes
// from 10 to 9.6 and the spin from 100 to 98. An exponential decay would give 9.608 and 98.02,
// outside both tolerances.
TEST_F(PhysicsTest, DragScalesVelocityPerStep) {
  Rigidbody* rb = Body(Box("Dragged", {0, 0, 0}));
  rb->drag = 2.0f;
  rb->angularDrag = 1.0f;
  rb->SetVelocity({0, 0, 10});
  rb->SetAngularVelocity({0, 100, 0});
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 10 * (1 - 2.0f * dt()), 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().y, 100 * (1 - 1.0f * dt()), 1e-2f);
}

// Expected outcome for one set of frozen axes. xMoves and turns are checked whether true or false;
// zMoves adds a check only when it is false.
struct ConstraintCase {
  const char* label;
  RigidbodyConstraints constraints;
  bool xMoves, zMoves, turns;
};

class ConstraintHold : public PhysicsTest, public ::testing::WithParamInterface<ConstraintCase> {};

// A kinematic ram hits the box off-centre, moving along x: a free box moves in x and turns.
TEST_P(ConstraintHold, FrozenAxesHoldUnderContact) {
  const ConstraintCase& c = GetParam();
  GameObject* target = Box("Target", {0, 0, 0});
  Rigidbody* rb = Body(target);
  rb->constraints = c.constraints;
  // The ram spans z 0.1 to 1.1 and the target -0.5 to 0.5, so they meet over 0.4 units to one side
  // of the centre, which is what produces the turning force. The gap in x is 1.0, closed after 20
  // of the 60 moves.
  GameObject* ram = Box("Ram", {-2.0f, 0, 0.6f}, {1, 1, 1});
  Rigidbody* ramBody = Body(ram, false, true);
  for (int i = 0; i < 60; ++i) {
    // Each move starts from where the body is now, so one move must be followed by one step for
    // the ram to advance 0.05 every time.
    ramBody->MovePosition(ramBody->position() + Vec3(0.05f, 0, 0));
    world.StepFrame();
  }
  Vec3 p = target->transform().position();
  // Quat takes w first, so this is the identity and the angle is the whole turn since the start.
  float turned = QuatAngle(target->transform().rotation(), Quat(1, 0, 0, 0));
  if (c.xMoves) {
    EXPECT_GT(std::fabs(p.x), 0.1f) << c.label;
  } else {
    // A frozen axis must not drift at all, hence exact equality rather than a tolerance.
    EXPECT_EQ(p.x, 0.0f) << c.label;
  }
  if (!c.zMoves) {
    EXPECT_EQ(p.z, 0.0f) << c.label;
  }
  if (c.turns) {
    EXPECT_GT(turned, 1.0f) << c.label;
  } else {
    EXPECT_LT(turned, 1e-3f) << c.label;
  }
}

// The last case freezes position in x and z but still expects a turn: freezing where a body is
// does not freeze how it is oriented.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstraintHold,
    ::testing::Values(
        ConstraintCase{"free", RigidbodyConstraints::None, true, true, true},
        ConstraintCase{"rotation frozen", RigidbodyConstraints::FreezeRotation, true, true, false},
        ConstraintCase{"x frozen", RigidbodyConstraints::FreezePositionX, false, true, true},
        ConstraintCase{"all frozen", RigidbodyConstraints::FreezeAll, false, false, false},
        ConstraintCase{
            "x and z frozen, rotation free",
            RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ, false,
            false, true}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST_F(PhysicsTest, KinematicBodyFollowsItsMovesAndPushesDynamicOnes) {
  GameObject* ball = Box("Pushed", {0, 0, 2});
  Rigidbody* pushed = Body(ball);
  // Without rotation the faces stay parallel, so the distance between centres in contact stays 1.
  pushed->constraints = RigidbodyConstraints::FreezeRotation;
  Rigidbody* pusher = Body(Box("Pusher", {0, 0, 0}), false, true);
  for (int i = 1; i <= 100; ++i) {
    // Computed from i instead of added up, so that target carries no accumulated rounding into the
    // exact comparison below.
    Vec3 target(0, 0, 0.05f * static_cast<float>(i));
    pusher->MovePosition(target);
    world.StepFrame();
    ASSERT_EQ(pusher->transform().position(), target) << "kinematic goes exactly where it is moved";
  }
  // The pusher travelled 5 units from z=0; the pushed box (1 ahead of contact) is ahead of it.
  EXPECT_GT(ball->transform().position().z, 5.0f + 0.9f);
  // A kinematic body's velocity comes from its last move: 0.05 units in 0.02 s is 2.5 units per
  // second.
  EXPECT_NEAR(pusher->velocity().z, 0.05f / dt(), 1e-2f);
}

TEST_F(PhysicsTest, DynamicBodyIsBlockedByStaticBox) {
  Box("Wall", {0, 0, 5}, {10, 10, 1});
  GameObject* car = Box("Car", {0, 0, 0});
  Body(car);
  car->AddComponent<Driver>()->velocity = {0, 0, 10};
  Steps(100);
  // The wall's near face is at 4.5 and the car's half length is 0.5, so the centre should stop at
  // 4.0. Unblocked, it would have covered 20 units. The lower bound below rules out a rebound or
  // an early stop.
  EXPECT_LT(car->transform().position().z, 4.0f + 0.05f);
  EXPECT_GT(car->transform().position().z, 3.8f);
}

TEST_F(PhysicsTest, TransformEditsByGameCodeMoveBodiesAndStaticBoxes) {
  GameObject* o = Box("Teleported", {0, 0, 0});
  Rigidbody* rb = Body(o);
  rb->SetVelocity({0, 0, 1});
  // Edits the transform, not the body; the next step carries the new place over to the body before
  // moving it.
  o->transform().SetPosition({100, 0, 0});
  Steps(1);
  EXPECT_EQ(rb->position(), Vec3(100, 0, dt() * 1));  // teleported, kept its velocity
  EXPECT_EQ(o->transform().position(), rb->position());

  GameObject* wall = Box("Wall", {0, 0, 50});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 40}, {0, 0, 1}, 100, kAllLayers, &hit));
  // From z = 40 to the near face at 50 - 0.5 = 49.5.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  wall->transform().SetPosition({0, 0, 60});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 40}, {0, 0, 1}, 100, kAllLayers, &hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  wall->transform().SetLocalScale({1, 1, 3});  // size follows the scale
  Steps(1);
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 40}, {0, 0, 1}, 100, kAllLayers, &hit));
  // Three times as deep, the box reaches 1.5 towards the ray, so its face is at 58.5.
  EXPECT_NEAR(hit.distance, 18.5f, 1e-3f);
}

TEST_F(PhysicsTest, SettersTakeEffectAtOnce) {
  GameObject* o = Box("A", {0, 0, 0});
  Rigidbody* rb = Body(o);
  rb->SetPosition({1, 2, 3});
  EXPECT_EQ(rb->position(), Vec3(1, 2, 3));
  EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3));
  Quat q = QuatFromEuler({0, 30, 0});
  rb->SetRotation(q);
  EXPECT_LT(QuatAngle(rb->rotation(), q), 0.01f);
  RaycastHit hit;
  // No step has run since SetPosition, so a hit here shows that queries already see the new place.
  // The ray passes through the box's centre, so the yaw makes no difference.
  EXPECT_TRUE(Physics::Raycast(world, {1, 2, -5}, {0, 0, 1}, 100, kAllLayers, &hit));
  rb->SetKinematic(true);
  rb->SetVelocity({0, 0, 5});  // ignored: kinematic bodies move only where they are put
  Steps(5);
  EXPECT_EQ(rb->position(), Vec3(1, 2, 3));
  rb->SetKinematic(false);
  // Set again because the write made while kinematic was ignored. Five steps then add about 0.5 to
  // z = 3.
  rb->SetVelocity({0, 0, 5});
  Steps(5);
  EXPECT_GT(rb->position().z, 3.4f);
}

// Unlike the setters, plain writes to public fields are picked up when the next step begins.
TEST_F(PhysicsTest, AuthoredFieldWritesApplyAtTheNextStep) {
  Rigidbody* rb = Body(Box("A", {0, 10, 0}), false);
  rb->useGravity = true;
  Steps(10);
  EXPECT_LT(rb->position().y, 10.0f);
  rb->isKinematic = true;
  // Read after the write but before any step, so equality below proves that the switch takes hold
  // before the body falls any further.
  float y = rb->position().y;
  Steps(10);
  EXPECT_EQ(rb->position().y, y);
}

TEST_F(PhysicsTest, RestingBodiesSleepAndWakeWhenMoved) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* rb = Body(Box("Resting", {0, 0.5f, 0}), true);
  Steps(200);
  EXPECT_TRUE(rb->IsSleeping());
  rb->SetVelocity({0, 0, 2});
  // Checked without a step in between: setting a velocity wakes the body at once.
  EXPECT_FALSE(rb->IsSleeping());
  Steps(10);
  // Free sliding would cover 2 * 0.2 s = 0.4 units; the lower limit leaves room for friction.
  EXPECT_GT(rb->position().z, 0.3f);
}

TEST_F(PhysicsTest, FrozenBodyMovedIntoASleepingOneWakesAndShovesIt) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* resting = Box("Resting", {0, 0.5f, 0});
  Rigidbody* rb = Body(resting, true);
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  GameObject* traffic = Box("Traffic", {-2, 0.5f, 0});
  // FreezeAll stops forces and gravity from moving the body, but transform edits still do.
  Body(traffic, true)->constraints = RigidbodyConstraints::FreezeAll;
  for (int i = 0; i < 40; ++i) {
    // The faces are 1 unit apart, so contact comes after 20 moves. After 40 the traffic box is
    // centred at x = 0, where the resting box began, so that one must have been shoved aside.
    traffic->transform().Translate({0.05f, 0, 0});
    world.StepFrame();
  }
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_GT(resting->transform().position().x, 0.5f);
}

TEST_F(PhysicsTest, BadMassIsReportedOnceAndReplaced) {
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) lines.emplace_back(line);
  });
  Rigidbody* rb = Body(Box("Heavy", {0, 10, 0}), true);
  rb->mass = -3;
  Steps(20);
  // The sink holds a reference to the local vector, so it is replaced before the assertions, which
  // can return early.
  Log::SetSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Heavy"), std::string::npos);
  EXPECT_NE(lines[0].find("mass"), std::string::npos);
  EXPECT_LT(rb->position().y, 10.0f);  // still simulated, with a mass of 1
}

TEST_F(PhysicsTest, NonFiniteInputIsRefusedWithOneLine) {
  std::vector<std::string> lines;
  Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  Rigidbody* rb = Body(Box("A", {0, 0, 0}));
  rb->SetVelocity({0, 0, 2});
  rb->SetVelocity({NAN, 0, 0});
  rb->SetPosition({0, INFINITY, 0});
  Log::SetSink({});
  // One line for each refused call; the valid SetVelocity logs nothing.
  EXPECT_EQ(lines.size(), 2u);
  // A refused value leaves the previous one in place.
  EXPECT_EQ(rb->velocity(), Vec3(0, 0, 2));
  Steps(2);
  EXPECT_TRUE(std::isfinite(rb->position().y));
}

// Checks names in both directions, so each string must also be the exact form EnumName produces:
// group names such as FreezeRotation replace their single axes, and parts are joined with '|'.
TEST(RigidbodyConstraintsNames, EveryCombinationHasAName) {
  const TypeInfo* t = TypeRegistry::Find("Rigidbody");
  ASSERT_NE(t, nullptr);
  const FieldInfo* f = t->FindField("constraints");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->type->kind, Kind::Enum);
  struct Case {
    const char* name;
    RigidbodyConstraints value;
  };
  for (auto c :
       {Case{"None", RigidbodyConstraints::None},
        Case{"FreezeAll", RigidbodyConstraints::FreezeAll},
        Case{"FreezeRotation", RigidbodyConstraints::FreezeRotation},
        Case{"FreezePosition", RigidbodyConstraints::FreezePosition},
        Case{"FreezePositionY", RigidbodyConstraints::FreezePositionY},
        Case{"FreezePositionY|FreezeRotation",
             RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation},
        Case{"FreezePositionX|FreezePositionZ|FreezeRotationY",
             RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                 RigidbodyConstraints::FreezeRotationY}}) {
    bool ok = false;
    EXPECT_EQ(f->type->EnumValue(c.name, &ok), static_cast<int>(c.value)) << c.name;
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(f->type->EnumName(static_cast<int>(c.value)), c.name);
  }
  // Three position and three rotation flags give 2^6 = 64 combinations, None included.
  EXPECT_EQ(f->type->enumValues.size(), 64u);
}

}  // namespace
