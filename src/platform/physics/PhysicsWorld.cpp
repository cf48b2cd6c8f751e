// The physics world service's public face: construction and teardown, registration of bodies
// and boxes, gravity, the counts, and installation into a World.
#include <atomic>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsHelpers.h"
#include "platform/physics/PhysicsInternals.h"

namespace tw {

std::uint64_t NextPhysicsSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

void ReportNoPhysics(const Component& c) {
  static std::atomic<bool> reported{false};
  if (reported.exchange(true)) return;
  Log::Error(
      "'{}' has a physics component but its World has no physics (InstallPhysics was not called)",
      c.name());
}

// ---------------------------------------------------------------------------------------------
// Construction

PhysicsWorld::Impl::Impl(World& w)
    : world(w), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
  dynamics.setGravity(ToBt(gravity));
  // Moved static boxes and triggers update their bounds themselves; sleeping ones stay put.
  dynamics.setForceUpdateAllAabbs(false);
  // Moving bounds are stretched ahead by their own half size, so a body gliding along the road
  // (traffic moves every step) is re-filed in the bounds tree every few steps, not every step.
  // Only which pairs the tree offers changes: contacts are worked out from the shapes.
  broadphase.m_prediction = 1;
  contactsNow.reserve(64);
  contactsBefore.reserve(64);
  overlapsNow.reserve(16);
  overlapsBefore.reserve(16);
  notices.reserve(16);
  scratch.reserve(16);
  loBoxes.reserve(16);
  hiBoxes.reserve(16);
}

PhysicsWorld::Impl::~Impl() {
  // The simulation must let go of every object before the records that own them go.
  for (auto& b : bodies) {
    if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    if (b->rb) {
      PhysicsInternals::Rec(*b->rb) = nullptr;
    }
  }
  for (auto& s : statics) dynamics.removeCollisionObject(s->object.get());
  for (auto& t : triggers)
    if (t->inWorld) dynamics.removeCollisionObject(t->ghost.get());
  for (Rigidbody* rb : rigidbodies) {
    PhysicsInternals::Registered(*rb) = false;
    PhysicsInternals::World(*rb) = nullptr;
    PhysicsInternals::Rec(*rb) = nullptr;
  }
  for (BoxCollider* c : colliders) {
    PhysicsInternals::Registered(*c) = false;
    PhysicsInternals::World(*c) = nullptr;
    PhysicsInternals::HomeOf(*c) = PhysicsInternals::Home::None;
    PhysicsInternals::HomeRec(*c) = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Impl::Register(Rigidbody* rb) {
  if (PhysicsInternals::Registered(*rb)) return;
  for (auto& c : rb->gameObject()->components()) {
    auto* other = dynamic_cast<Rigidbody*>(c.get());
    if (other && other != rb && PhysicsInternals::Registered(*other)) {
      Log::Error("object '{}' already has a Rigidbody; the second one is ignored", rb->name());
      return;
    }
  }
  PhysicsInternals::Registered(*rb) = true;
  rigidbodies.push_back(rb);
  topologyDirty = true;
}

void PhysicsWorld::Impl::Unregister(Rigidbody* rb) {
  if (!PhysicsInternals::Registered(*rb)) return;
  if (BodyRec* rec = PhysicsInternals::Rec(*rb)) DestroyBody(rec);
  EraseValue(rigidbodies, rb);
  PhysicsInternals::Registered(*rb) = false;
  topologyDirty = true;
}

void PhysicsWorld::Impl::Register(BoxCollider* c) {
  if (PhysicsInternals::Registered(*c)) return;
  PhysicsInternals::Registered(*c) = true;
  colliders.push_back(c);
  topologyDirty = true;
}

void PhysicsWorld::Impl::Unregister(BoxCollider* c) {
  if (!PhysicsInternals::Registered(*c)) return;
  DetachCollider(c);
  EraseValue(colliders, c);
  PhysicsInternals::Registered(*c) = false;
  topologyDirty = true;
}

// ---------------------------------------------------------------------------------------------
// The service's face

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!Finite(g)) {
    Log::Error("physics gravity must be finite; keeping ({}, {}, {})", impl_->gravity.x,
               impl_->gravity.y, impl_->gravity.z);
    return;
  }
  impl_->gravity = g;
  impl_->dynamics.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->gravity && !b->kinematic) {
      b->body->setGravity(ToBt(g));
      b->body->activate();
    }
}

void PhysicsWorld::Step(float seconds) { impl_->Step(seconds); }
int PhysicsWorld::bodyCount() const {
  impl_->Resolve();
  return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::staticBoxCount() const {
  impl_->Resolve();
  return static_cast<int>(impl_->statics.size());
}
int PhysicsWorld::triggerCount() const {
  impl_->Resolve();
  return static_cast<int>(impl_->triggers.size());
}

PhysicsWorld* FindPhysics(const World& world) { return world.service<PhysicsWorld>(); }

PhysicsWorld& InstallPhysics(World& world) {
  if (PhysicsWorld* existing = world.service<PhysicsWorld>()) return *existing;
  PhysicsWorld* p = world.SetService(std::make_shared<PhysicsWorld>(world));
  World* w = &world;
  world.AddStageHandler(Stage::PhysicsWorld, [w] {
    if (PhysicsWorld* pw = w->service<PhysicsWorld>()) pw->Step(w->time().fixedDeltaTime);
  });
  // Bodies and boxes enabled before the physics world existed join it now.
  for (Component* c : world.liveComponents()) {
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
      PhysicsInternals::World(*rb) = p;
      p->impl().Register(rb);
    } else if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      PhysicsInternals::World(*box) = p;
      p->impl().Register(box);
    }
  }
  return *p;
}

}  // namespace tw
