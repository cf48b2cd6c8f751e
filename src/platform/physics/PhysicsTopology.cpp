// Which box belongs to which body: bodies, static boxes and triggers made, re-homed and dropped
// as components and objects come and go; static boxes and triggers placed where game code put them.
#include <algorithm>

#include "platform/physics/PhysicsHelpers.h"
#include "platform/physics/PhysicsInternals.h"

namespace tw {

// Sorts every registered collider into one home: part of a body's shape, a static box or a
// trigger. Changes elsewhere only raise topologyDirty. Resolve then makes the missing body
// records, compares the home each collider wants with the one it has, and moves those that differ
// through DetachCollider. Records own the objects the simulation points to, so an object leaves
// the simulation before its record is erased. Placements are stored as game code gave them, while
// the library receives the sanitized copy.
std::unique_ptr<btBoxShape> MakeBox(const Vec3& halfExtents) {
  // btBoxShape keeps its collision margin inside the given extents (and shrinks the margin for
  // thin boxes), so the box's surface is where the numbers say.
  return std::make_unique<btBoxShape>(ToBt(SanitizeHalf(halfExtents)));
}

// ---------------------------------------------------------------------------------------------
// Topology

BodyRec* PhysicsWorld::Impl::OwnerBody(BoxCollider* c) const {
  // The walk starts at the collider's own object and goes up, so the nearest body wins. A
  // Rigidbody without a record is passed over, which is why Resolve makes records before it asks
  // for owners.
  for (Transform* t = &c->transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && PhysicsInternals::Registered(*rb) && PhysicsInternals::Rec(*rb))
        return PhysicsInternals::Rec(*rb);
    }
  }
  return nullptr;
}

// A forgotten pair that still touches at the next step counts as new and is announced again.
// Erasing keeps the remaining pairs in sorted order, which the merge in GatherPairs relies on.
void PhysicsWorld::Impl::ForgetPairs(std::uint64_t serial) {
  auto involves = [serial](const TouchPair& p) { return p.lo == serial || p.hi == serial; };
  std::erase_if(contactsBefore, involves);
  std::erase_if(overlapsBefore, involves);
}

void PhysicsWorld::Impl::DetachCollider(BoxCollider* c) {
  using Home = PhysicsInternals::Home;
  void* rec = PhysicsInternals::HomeRec(*c);
  switch (PhysicsInternals::HomeOf(*c)) {
    case Home::Body: {
      auto* b = static_cast<BodyRec*>(rec);
      // Keep the slot (as empty) until the shape is rebuilt, so that contact points that name a
      // compound child by index still find the right box meanwhile.
      std::replace(b->colliders.begin(), b->colliders.end(), c, static_cast<BoxCollider*>(nullptr));
      b->shapeDirty = true;
      topologyDirty = true;
      break;
    }
    case Home::Static: {
      auto* s = static_cast<StaticRec*>(rec);
      // The record owns the collision object, so the simulation must let go of it before the erase
      // below frees both.
      dynamics.removeCollisionObject(s->object.get());
      ForgetPairs(s->serial);
      std::erase_if(statics, [s](const auto& p) { return p.get() == s; });
      break;
    }
    case Home::Trigger: {
      auto* t = static_cast<TriggerRec*>(rec);
      RemoveTrigger(*t);
      ForgetPairs(t->serial);
      std::erase_if(triggers, [t](const auto& p) { return p.get() == t; });
      break;
    }
    case Home::None:
      break;
  }
  // Whatever the old home was, the collider ends with none, so no pointer to an erased record
  // stays behind.
  PhysicsInternals::HomeOf(*c) = Home::None;
  PhysicsInternals::HomeRec(*c) = nullptr;
}

void PhysicsWorld::Impl::DestroyBody(BodyRec* rec) {
  if (rec->inWorld) {
    // Keep the motion for when the body comes back (re-activation).
    if (rec->rb && !rec->kinematic) {
      // Resolve hands these values to the next body made for this Rigidbody. Angular velocity is
      // kept in degrees per second: a spin of pi radians is stored as 180 and converted back
      // there.
      PhysicsInternals::PendingVelocity(*rec->rb) = FromBt(rec->body->getLinearVelocity());
      PhysicsInternals::PendingAngular(*rec->rb) =
          FromBt(rec->body->getAngularVelocity()) * kRad2Deg;
    }
    RemoveFromWorld(*rec);
  }
  ForgetPairs(rec->serial);
  for (BoxCollider* c : rec->colliders) {
    // DetachCollider leaves null slots behind until the shape is rebuilt.
    if (!c) continue;
    PhysicsInternals::HomeOf(*c) = PhysicsInternals::Home::None;
    PhysicsInternals::HomeRec(*c) = nullptr;
  }
  // The owner pointer would dangle once the record is erased. Each trigger is taken out and added
  // again because AddTrigger picks its collision group from the owner.
  for (auto& t : triggers)
    if (t->owner == rec) {
      RemoveTrigger(*t);
      t->owner = nullptr;
      AddTrigger(*t);
    }
  if (rec->rb) PhysicsInternals::Rec(*rec->rb) = nullptr;
  std::erase_if(bodies, [rec](const auto& p) { return p.get() == rec; });
  // The colliders just left without a home get one at the next Resolve, perhaps under a body
  // further up or as static boxes.
  topologyDirty = true;
}

void PhysicsWorld::Impl::Resolve() {
  using Home = PhysicsInternals::Home;
  if (!topologyDirty) return;
  // Cleared before the work, so that a change made during the pass, such as DetachCollider taking
  // a box off a body, leaves it raised for another pass.
  topologyDirty = false;

  for (Rigidbody* rb : rigidbodies) {
    if (PhysicsInternals::Rec(*rb)) continue;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = rb;
    rec->serial = PhysicsInternals::Serial(*rb);
    rec->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rec->empty.get(),
                                                  btVector3(1, 1, 1));
    // Frictionless and without bounce: motion comes from game code, contacts only block.
    info.m_friction = 0;
    info.m_rollingFriction = 0;
    info.m_spinningFriction = 0;
    info.m_restitution = 0;
    rec->body = std::make_unique<btRigidBody>(info);
    // Cast to RecBase first, because the pair code reads this untyped pointer back as a RecBase.
    rec->body->setUserPointer(static_cast<RecBase*>(rec.get()));
    Transform& tr = rb->transform();
    rec->lastPosition = tr.position();
    rec->lastRotation = tr.rotation();
    btTransform start = ToBtTransform(rec->lastPosition, rec->lastRotation);
    rec->body->setWorldTransform(start);
    rec->body->setInterpolationWorldTransform(start);
    rec->body->setLinearVelocity(ToBt(PhysicsInternals::PendingVelocity(*rb)));
    rec->body->setAngularVelocity(ToBt(PhysicsInternals::PendingAngular(*rb) * kDeg2Rad));
    PhysicsInternals::Rec(*rb) = rec.get();
    // Moving the unique_ptr leaves the record where it is, so the raw pointers taken above stay
    // valid when the vector grows.
    bodies.push_back(std::move(rec));
  }

  for (BoxCollider* c : colliders) {
    BodyRec* owner = OwnerBody(c);
    // The trigger flag outranks the body: a trigger below a body never joins its shape, but still
    // records it as owner.
    Home want = c->isTrigger ? Home::Trigger : (owner ? Home::Body : Home::Static);
    Home have = PhysicsInternals::HomeOf(*c);
    const Transform* parent = c->transform().parent();
    if (want == Home::Trigger && have == Home::Trigger) {
      auto* t = static_cast<TriggerRec*>(PhysicsInternals::HomeRec(*c));
      t->parent = parent;
      if (t->owner != owner) {
        RemoveTrigger(*t);
        t->owner = owner;
        AddTrigger(*t);
      }
      continue;
    }
    if (want == Home::Static && have == Home::Static) {
      // Step compares this parent with the current one and asks for another Resolve while they
      // differ.
      static_cast<StaticRec*>(PhysicsInternals::HomeRec(*c))->parent = parent;
      continue;
    }
    if (want == Home::Body && have == Home::Body && PhysicsInternals::HomeRec(*c) == owner) {
      auto it = std::find(owner->colliders.begin(), owner->colliders.end(), c);
      size_t i = static_cast<size_t>(it - owner->colliders.begin());
      // Parents are matched to colliders by index. With three colliders and two recorded parents,
      // index 2 has no entry and the shape is marked for rebuilding.
      if (i >= owner->parents.size() || owner->parents[i] != parent) owner->shapeDirty = true;
      continue;
    }
    // Reached by new colliders, by those changing kind and by those passing from one body to
    // another.
    DetachCollider(c);
    switch (want) {
      case Home::Body:
        owner->colliders.push_back(c);
        owner->shapeDirty = true;
        PhysicsInternals::HomeRec(*c) = owner;
        break;
      case Home::Static: {
        auto s = std::make_unique<StaticRec>();
        s->collider = c;
        s->serial = PhysicsInternals::Serial(*c);
        s->placement = PlacementInWorld(*c);
        s->parent = c->transform().parent();
        const BoxPlacement safe = Sanitized(s->placement);
        s->box = MakeBox(safe.halfExtents);
        s->object = std::make_unique<btCollisionObject>();
        s->object->setCollisionShape(s->box.get());
        s->object->setWorldTransform(ToBtTransform(safe.position, safe.rotation));
        s->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        s->object->setFriction(0);
        s->object->setRestitution(0);
        s->object->setUserPointer(static_cast<RecBase*>(s.get()));
        // A sleeping object's bounds are not refreshed by the simulation, so PlaceStatic updates
        // them when the box moves.
        s->object->setActivationState(ISLAND_SLEEPING);
        dynamics.addCollisionObject(s->object.get(), kStatic, MaskFor(kStatic));
        PhysicsInternals::HomeRec(*c) = s.get();
        statics.push_back(std::move(s));
        break;
      }
      case Home::Trigger: {
        auto t = std::make_unique<TriggerRec>();
        t->collider = c;
        t->serial = PhysicsInternals::Serial(*c);
        t->owner = owner;
        t->placement = PlacementInWorld(*c);
        t->parent = c->transform().parent();
        const BoxPlacement safe = Sanitized(t->placement);
        t->box = MakeBox(safe.halfExtents);
        t->ghost = std::make_unique<btGhostObject>();
        t->ghost->setCollisionShape(t->box.get());
        t->ghost->setWorldTransform(ToBtTransform(safe.position, safe.rotation));
        // Without contact response NeedsSolving is false for every pair with this ghost, so the
        // pair goes to TestOverlap instead of the solver.
        t->ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        t->ghost->setUserPointer(static_cast<RecBase*>(t.get()));
        AddTrigger(*t);
        PhysicsInternals::HomeRec(*c) = t.get();
        triggers.push_back(std::move(t));
        break;
      }
      case Home::None:
        break;
    }
    // Set last, since DetachCollider has just reset it to None.
    PhysicsInternals::HomeOf(*c) = want;
  }

  // Bring new and re-shaped bodies into the world now, so that queries made before the next
  // step already see them.
  for (auto& b : bodies)
    if (b->shapeDirty || !b->inWorld) SyncBody(*b, lastStep, false);
}

BoxPlacement PhysicsWorld::Impl::PlacementInWorld(const BoxCollider& c) {
  const Transform& t = c.transform();
  BoxPlacement out;
  out.position = t.TransformPoint(c.center);
  out.rotation = t.rotation();
  // The absolute value keeps mirrored scales usable: size 2 with scale -3 gives a half extent of
  // 3.
  out.halfExtents = 0.5f * glm::abs(c.size * t.lossyScale());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Statics and triggers

void PhysicsWorld::Impl::PlaceStatic(StaticRec& s, const BoxPlacement& p) {
  const BoxPlacement safe = Sanitized(p);
  // Comparing bytes makes a NaN extent equal to itself, so it does not force a new box at each
  // placement. A real change of size needs a new shape, and the object is out of the simulation
  // while the old one is freed.
  if (std::memcmp(&p.halfExtents, &s.placement.halfExtents, sizeof(Vec3)) != 0) {
    dynamics.removeCollisionObject(s.object.get());
    s.box = MakeBox(safe.halfExtents);
    s.object->setCollisionShape(s.box.get());
    s.object->setWorldTransform(ToBtTransform(safe.position, safe.rotation));
    dynamics.addCollisionObject(s.object.get(), kStatic, MaskFor(kStatic));
  } else {
    s.object->setWorldTransform(ToBtTransform(safe.position, safe.rotation));
    dynamics.updateSingleAabb(s.object.get());
  }
  // The unsanitized placement is kept because Step compares it with a fresh unsanitized one.
  s.placement = p;
}

void PhysicsWorld::Impl::AddTrigger(TriggerRec& t) {
  if (t.inWorld) return;
  // The group is fixed on entry, so an owner must be changed while the trigger is out of the
  // world.
  t.group = t.owner ? kTriggerOnBody : kTriggerStatic;
  // Static triggers rest (only moving bodies are tested against them); moving ones stay awake.
  t.ghost->forceActivationState(t.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  dynamics.addCollisionObject(t.ghost.get(), t.group, MaskFor(t.group));
  t.inWorld = true;
}

void PhysicsWorld::Impl::RemoveTrigger(TriggerRec& t) {
  if (!t.inWorld) return;
  dynamics.removeCollisionObject(t.ghost.get());
  t.inWorld = false;
}

void PhysicsWorld::Impl::PlaceTrigger(TriggerRec& t, const BoxPlacement& p) {
  const BoxPlacement safe = Sanitized(p);
  if (std::memcmp(&p.halfExtents, &t.placement.halfExtents, sizeof(Vec3)) != 0) {
    // Goes through RemoveTrigger and AddTrigger so that inWorld and the group stay in step with
    // the simulation.
    RemoveTrigger(t);
    t.box = MakeBox(safe.halfExtents);
    t.ghost->setCollisionShape(t.box.get());
    t.ghost->setWorldTransform(ToBtTransform(safe.position, safe.rotation));
    AddTrigger(t);
  } else {
    t.ghost->setWorldTransform(ToBtTransform(safe.position, safe.rotation));
    dynamics.updateSingleAabb(t.ghost.get());
  }
  t.placement = p;
}

}  // namespace tw
