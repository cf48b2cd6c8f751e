// Which box belongs to which body as components and objects come and go: bodies added at run
// time, removed, compounds, re-parenting, destruction, copies of templates.
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsTestSupport.h"

using namespace tw;
using namespace tw::test;

namespace {

// Checks which body owns a box after components and objects are added, removed, switched, moved in
// the tree or destroyed. Each test changes the world through ordinary object and component calls,
// then reads the counts of PhysicsWorld, attachedRigidbody, positions or a ray to see where the
// box ended up. Adding a body, removing it at once and disabling a box are checked without a step
// in between, while re-parenting and edits of collider fields are checked after one. Two tests
// build their own World, because they need control over scene loading or over the moment physics
// is installed.
TEST_F(PhysicsTest, BodyAddedAtRunTimeTakesOverTheStaticBox) {
  GameObject* car = Box("Traffic", {0, 0, 0});
  EXPECT_EQ(physics.staticBoxCount(), 1);
  Rigidbody* rb = Body(car);
  rb->constraints = RigidbodyConstraints::FreezeAll;
  EXPECT_EQ(physics.staticBoxCount(), 0);
  EXPECT_EQ(physics.bodyCount(), 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, -5}, {0, 0, 1}, 10, kAllLayers, &hit));
  EXPECT_EQ(hit.rigidbody, rb);
  // Moved by setting its position, as traffic is: the box goes along.
  car->transform().Translate({0, 0, 3});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, -5}, {0, 0, 1}, 10, kAllLayers, &hit));
  // The box now spans z 2.5 to 3.5, so the ray from -5 meets it after 7.5; had it stayed behind,
  // the distance would be 4.5.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(PhysicsTest, RemovedBodyLeavesItsBoxStatic) {
  GameObject* o = Box("A", {0, 0, 0});
  Rigidbody* rb = Body(o, true);
  Steps(5);
  EXPECT_LT(o->transform().position().y, 0.0f);
  // DestroyImmediate takes effect before it returns, so the counts are read without a step.
  world.DestroyImmediate(rb);
  EXPECT_EQ(physics.bodyCount(), 0);
  EXPECT_EQ(physics.staticBoxCount(), 1);
  // The object stays where it had fallen to. The later comparison is exact, since nothing may move
  // a static box any more.
  float y = o->transform().position().y;
  Steps(5);
  EXPECT_EQ(o->transform().position().y, y);
}

TEST_F(PhysicsTest, ChildrenWithoutBodiesJoinTheCompoundOthersAreSeparate) {
  GameObject* car = Box("Car", {0, 0, 0});
  Body(car);
  Box("Roof", {0, 1, 0}, {1, 1, 1}, false, &car->transform());
  // The trailer hangs under the car but has a body of its own. A box belongs to the nearest body
  // going up from its own object, so the lamp joins the trailer and not the car.
  GameObject* trailer = Box("Trailer", {0, 0, -3}, {1, 1, 1}, false, &car->transform());
  Body(trailer);
  Box("TrailerLamp", {0, 0, -1}, {0.2f, 0.2f, 0.2f}, false, &trailer->transform());
  EXPECT_EQ(physics.bodyCount(), 2);
  EXPECT_EQ(physics.staticBoxCount(), 0);
  EXPECT_EQ(
      car->transform().Find("Roof")->gameObject()->GetComponent<BoxCollider>()->attachedRigidbody(),
      car->GetComponent<Rigidbody>());
  EXPECT_EQ(trailer->transform()
                .Find("TrailerLamp")
                ->gameObject()
                ->GetComponent<BoxCollider>()
                ->attachedRigidbody(),
            trailer->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, DisabledChildBoxLeavesTheCompound) {
  GameObject* car = Box("Car", {0, 0, 0});
  Body(car);
  // The roof spans y 1.5 to 2.5 and the car's own box ends at 0.5, so rays at y = 2 can meet the
  // roof only.
  GameObject* roof = Box("Roof", {0, 2, 0}, {1, 1, 1}, false, &car->transform());
  EXPECT_TRUE(Physics::Raycast(world, {0, 2, -5}, {0, 0, 1}, 10));
  roof->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(world, {0, 2, -5}, {0, 0, 1}, 10));
  roof->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast(world, {0, 2, -5}, {0, 0, 1}, 10));
  // The centre is added to the object's position: 2 + 3 puts the box at y = 5, spanning 4.5 to
  // 5.5, out of the way of the ray at y = 2.
  roof->GetComponent<BoxCollider>()->center = {0, 3, 0};  // edits of a child box are followed
  Steps(1);
  EXPECT_FALSE(Physics::Raycast(world, {0, 2, -5}, {0, 0, 1}, 10));
  EXPECT_TRUE(Physics::Raycast(world, {0, 5, -5}, {0, 0, 1}, 10));
}

TEST_F(PhysicsTest, ReparentedBoxChangesHome) {
  GameObject* car = Box("Car", {0, 0, 0});
  Body(car);
  GameObject* crate = Box("Crate", {5, 0, 0});
  EXPECT_EQ(physics.staticBoxCount(), 1);
  crate->transform().SetParent(&car->transform());
  Steps(1);
  EXPECT_EQ(physics.staticBoxCount(), 0);
  EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(),
            car->GetComponent<Rigidbody>());
  // Leaving the parent must undo the attachment too: with no body above it, the crate counts as
  // static again.
  crate->transform().SetParent(nullptr);
  Steps(1);
  EXPECT_EQ(physics.staticBoxCount(), 1);
}

TEST_F(PhysicsTest, SwitchingATriggerFlagMovesTheBox) {
  GameObject* gate = Box("Gate", {0, 0, 0});
  EXPECT_EQ(physics.staticBoxCount(), 1);
  gate->GetComponent<BoxCollider>()->isTrigger = true;
  Steps(1);
  EXPECT_EQ(physics.staticBoxCount(), 0);
  EXPECT_EQ(physics.triggerCount(), 1);
  // Rays skip triggers by default, so the gate can no longer be hit although its box is still in
  // place.
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, -5}, {0, 0, 1}, 10));
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveAtTheEndOfTheFrame) {
  GameObject* o = Box("A", {0, 0, 0});
  Body(o);
  Box("Child", {0, 0, 2}, {1, 1, 1}, false, &o->transform());
  // Destroy only marks the object; it and its child go when the frame ends. The child's box must
  // not stay behind as a static one once the body it belonged to is gone.
  world.Destroy(o);
  world.StepFrame();
  EXPECT_EQ(physics.bodyCount(), 0);
  EXPECT_EQ(physics.staticBoxCount(), 0);
  EXPECT_FALSE(Physics::Raycast(world, {0, 0, -5}, {0, 0, 1}, 100));
}

TEST_F(PhysicsTest, BodyCreatedDuringAStepTakesPartFromTheNextOne) {
  class Spawner : public Component {
   public:
    GameObject* spawned = nullptr;
    void OnPhysicsStep() override {
      // OnPhysicsStep runs on every step, so without this check each step would spawn another
      // body.
      if (spawned) return;
      spawned = world().CreateObject("Spawned");
      spawned->AddComponent<BoxCollider>();
      auto* rb = spawned->AddComponent<Rigidbody>();
      rb->useGravity = false;
      rb->SetVelocity({0, 0, 1});
    }
  };
  auto* s = world.CreateObject("Spawner")->AddComponent<Spawner>();
  Steps(1);
  ASSERT_NE(s->spawned, nullptr);
  // The callback runs before the simulation of the same frame, so the new body is already moved
  // once: one frame at speed 1 leaves it at exactly one dt.
  EXPECT_EQ(s->spawned->transform().position().z, 1.0f * dt());
}

// A kinematic move asked for before a query that re-shapes the same body still happens.
TEST_F(PhysicsTest, MoveSurvivesAQueryThatRebuildsTheBody) {
  class Mover : public Component {
   public:
    int step = 0;
    void OnPhysicsStep() override {
      auto* rb = gameObject()->GetComponent<Rigidbody>();
      rb->MovePosition({0, 0, static_cast<float>(++step)});
      // The second step asks for the move first, then gives the body another box and casts a ray
      // at once. The query has to see the new box, so the body is re-shaped while its move is
      // still pending.
      if (step == 2) {
        GameObject* bumper = world().CreateObject("Bumper", &transform());
        bumper->AddComponent<BoxCollider>()->center = {0, 0, 1};
        Physics::Raycast(world(), {0, 5, 0}, {0, -1, 0}, 10);
      }
    }
  };
  GameObject* o = Box("Lift", {0, 0, 0});
  Body(o, false, true);
  o->AddComponent<Mover>();
  for (int i = 1; i <= 4; ++i) {
    world.StepFrame();
    // The target equals the step number, so a lost move shows at once: the lift would still be at
    // z = 1 after step 2.
    ASSERT_EQ(o->transform().position(), Vec3(0, 0, static_cast<float>(i))) << "step " << i;
  }
}

TEST_F(PhysicsTest, BodyWithoutBoxesMovesAndTouchesNothing) {
  GameObject* text = world.CreateObject("FloatingText");
  Rigidbody* rb = Body(text);
  Box("Wall", {0, 0, 0.5f}, {4, 4, 0.2f});
  Listener* hears = Listen(text);
  rb->SetVelocity({0, 1, 10});
  // Ten steps of 0.02 s at speed 10 carry the object from z = 0 to 2, straight through the wall
  // between 0.4 and 0.6.
  Steps(10);
  EXPECT_NEAR(text->transform().position().z, 2.0f, 1e-4f) << "passes the wall: nothing to touch";
  EXPECT_NEAR(text->transform().position().y, 0.2f, 1e-4f);
  EXPECT_TRUE(hears->contacts.empty());
  // The ray ends at z = 2.1. A unit box around the object would have its face at 2.5 and be hit,
  // so this shows that a body without boxes is given none.
  EXPECT_FALSE(Physics::Raycast(world, {0, 0.2f, 5}, {0, 0, -1}, 2.9f));
}

TEST(PhysicsScenes, SceneSwitchClearsTheOldSceneAndKeepsPersistentBodies) {
  World world;
  PhysicsWorld& physics = InstallPhysics(world);
  // Each scene makes three boxes at x = 0, 3 and 6. The first gets a body and the other two stay
  // static, so a scene adds one body and two static boxes.
  world.SetSceneBuilder([](World& w, const std::string& scene) {
    for (int i = 0; i < 3; ++i) {
      GameObject* o = w.CreateObject(scene + std::to_string(i));
      o->transform().SetPosition({static_cast<float>(i) * 3, 0, 0});
      o->AddComponent<BoxCollider>();
      if (i == 0) o->AddComponent<Rigidbody>()->useGravity = false;
    }
    return true;
  });
  GameObject* keeper = world.CreateObject("Keeper");
  keeper->AddComponent<BoxCollider>();
  keeper->AddComponent<Rigidbody>()->useGravity = false;
  world.KeepAcrossLoads(keeper);
  ASSERT_TRUE(world.LoadSceneNow("Level"));
  // The kept object and the scene's first object make two bodies. The counts must be the same
  // after the second load; leftovers of the first scene would raise them to three bodies and four
  // static boxes.
  EXPECT_EQ(physics.bodyCount(), 2);
  EXPECT_EQ(physics.staticBoxCount(), 2);
  world.StepFrame();
  ASSERT_TRUE(world.LoadSceneNow("Menu"));
  EXPECT_EQ(physics.bodyCount(), 2);
  EXPECT_EQ(physics.staticBoxCount(), 2);
  RaycastHit hit;
  // Only the box with index 2 stands at x = 6. The name tells whether it comes from the new scene,
  // which the counts alone cannot.
  ASSERT_TRUE(Physics::Raycast(world, {6, 0, -5}, {0, 0, 1}, 10, kAllLayers, &hit));
  EXPECT_EQ(hit.gameObject->name(), "Menu2");
  world.StepFrame();
}

TEST(PhysicsInstall, ComponentsEnabledBeforeInstallJoinAndInstallIsIdempotent) {
  World world;
  // The components are enabled while the world has no physics, so InstallPhysics has to find and
  // take in what already exists.
  GameObject* o = world.CreateObject("Early");
  o->AddComponent<BoxCollider>();
  auto* rb = o->AddComponent<Rigidbody>();
  rb->useGravity = false;
  PhysicsWorld& p = InstallPhysics(world);
  EXPECT_EQ(&InstallPhysics(world), &p);
  EXPECT_EQ(FindPhysics(world), &p);
  EXPECT_EQ(p.bodyCount(), 1);
  rb->SetVelocity({0, 0, 2});
  world.StepFrame();
  EXPECT_EQ(o->transform().position().z,
            2.0f * world.time().fixedDeltaTime);  // stepped once, not twice
}

TEST_F(PhysicsTest, CopiesOfTemplatesCarryTheirAuthoredPhysics) {
  // The template belongs to no world, and its components are made by type name and filled in
  // before they are attached. AddComponent takes ownership, so the fields are set through the raw
  // pointer before the move.
  GameObject tmpl(nullptr, "Traffic");
  auto rbc = TypeRegistry::CreateComponent("Rigidbody");
  ASSERT_NE(rbc, nullptr);
  auto* rb = static_cast<Rigidbody*>(rbc.get());
  rb->useGravity = false;
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  rb->mass = 3;
  tmpl.AddComponent(std::move(rbc));
  auto boxc = TypeRegistry::CreateComponent("BoxCollider");
  ASSERT_NE(boxc, nullptr);
  static_cast<BoxCollider*>(boxc.get())->size = {2, 1, 4};
  tmpl.AddComponent(std::move(boxc));

  GameObject* a = world.Instantiate(tmpl, {0, 0, 10}, Quat(1, 0, 0, 0));
  GameObject* b = world.Instantiate(tmpl, {0, 0, 20}, Quat(1, 0, 0, 0));
  // Only the two copies count; the template itself must not add a body.
  EXPECT_EQ(physics.bodyCount(), 2);
  Rigidbody* ra = a->GetComponent<Rigidbody>();
  EXPECT_EQ(ra->mass, 3.0f);
  EXPECT_EQ(ra->constraints, RigidbodyConstraints::FreezeRotation);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(world, {0, 0, 0}, {0, 0, 1}, 100, kAllLayers, &hit));
  EXPECT_EQ(hit.gameObject, a);
  // The copied box is 4 deep around z = 10, so its face is at 8. A box of depth 1 would be met at
  // 9.5.
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  (void)b;
}

}  // namespace
