// A body kept in step with its components and transform: its compound shape, its mass, drag and
// constraint settings, and the transform edits and pending moves pushed to it before a step.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsHelpers.h"
#include "platform/physics/PhysicsInternals.h"

namespace tw {
namespace {

// Bullet's damping d scales velocity by (1 - d)^step; pick d so that one step scales it by
// 1 - drag × step, the documented meaning of drag.
float DampingFor(float drag, float step) {
  if (!(drag > 0) || !std::isfinite(drag) || !(step > 0)) return 0.0f;
  float k = 1.0f - drag * step;
  if (k <= 0) return 1.0f;
  return 1.0f - std::pow(k, 1.0f / step);
}

}  // namespace

BoxPlacement PhysicsWorld::Impl::PlacementInBody(const BodyRec& rec, const BoxCollider& c) const {
  // Composed from local values only, so an unchanged hierarchy gives the same bits every step.
  const Transform* bodyT = &rec.rb->transform();
  Vec3 p = c.center;
  Quat r(1, 0, 0, 0);
  Vec3 s(1, 1, 1);
  for (const Transform* t = &c.transform(); t && t != bodyT; t = t->parent()) {
    p = t->localRotation() * (p * t->localScale()) + t->localPosition();
    r = t->localRotation() * r;
    s = s * t->localScale();
  }
  Vec3 bodyScale = bodyT->lossyScale();
  BoxPlacement out;
  out.position = p * bodyScale;
  out.rotation = r;
  out.halfExtents = 0.5f * glm::abs(c.size * s * bodyScale);
  return out;
}

void PhysicsWorld::Impl::RebuildShape(BodyRec& rec) {
  EraseValue(rec.colliders, static_cast<BoxCollider*>(nullptr));
  std::sort(rec.colliders.begin(), rec.colliders.end(), [](BoxCollider* a, BoxCollider* b) {
    return PhysicsInternals::Serial(*a) < PhysicsInternals::Serial(*b);
  });
  rec.scale = rec.rb->transform().lossyScale();
  std::vector<std::unique_ptr<btBoxShape>> boxes;
  std::vector<BoxPlacement> placements;
  rec.parents.clear();
  for (BoxCollider* c : rec.colliders) rec.parents.push_back(c->transform().parent());
  boxes.reserve(rec.colliders.size());
  placements.reserve(rec.colliders.size());
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = rec.empty.get();
  if (!rec.colliders.empty()) {
    for (BoxCollider* c : rec.colliders) {
      placements.push_back(PlacementInBody(rec, *c));
      boxes.push_back(MakeBox(Sanitized(placements.back()).halfExtents));
    }
    const BoxPlacement first = Sanitized(placements.front());
    if (boxes.size() == 1 && first.position == Vec3(0, 0, 0) &&
        first.rotation == Quat(1, 0, 0, 0)) {
      shape = boxes.front().get();  // a lone centred box needs no compound around it
    } else {
      compound = std::make_unique<btCompoundShape>(false, static_cast<int>(boxes.size()));
      for (size_t i = 0; i < boxes.size(); ++i) {
        const BoxPlacement safe = Sanitized(placements[i]);
        compound->addChildShape(ToBtTransform(safe.position, safe.rotation), boxes[i].get());
      }
      shape = compound.get();
    }
  }
  rec.body->setCollisionShape(shape);
  rec.compound = std::move(compound);
  rec.boxes = std::move(boxes);
  rec.placements = std::move(placements);
  rec.shapeDirty = false;
  rec.settingsApplied = false;  // the inertia follows the shape
}

void PhysicsWorld::Impl::AddToWorld(BodyRec& rec) {
  if (rec.inWorld) return;
  dynamics.addRigidBody(rec.body.get(), rec.group, rec.mask);
  // Adding gives every dynamic body the world's gravity unless it opted out.
  rec.body->setGravity(rec.gravity ? ToBt(gravity) : btVector3(0, 0, 0));
  rec.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRec& rec) {
  if (!rec.inWorld) return;
  dynamics.removeRigidBody(rec.body.get());
  rec.inWorld = false;
}

bool PhysicsWorld::Impl::ApplySettings(BodyRec& rec, float step) {
  Rigidbody& rb = *rec.rb;
  const int constraints =
      static_cast<int>(rb.constraints) & static_cast<int>(RigidbodyConstraints::FreezeAll);
  if (rec.settingsApplied && SameBits(rb.mass, rec.mass) && SameBits(rb.drag, rec.drag) &&
      SameBits(rb.angularDrag, rec.angularDrag) && SameBits(step, rec.dampingStep) &&
      rb.isKinematic == rec.kinematic && rb.useGravity == rec.gravity &&
      constraints == rec.constraints)
    return false;

  btRigidBody& b = *rec.body;
  const bool wasSimKinematic = rec.simulatedKinematic();
  rec.mass = rb.mass;
  rec.drag = rb.drag;
  rec.angularDrag = rb.angularDrag;
  rec.dampingStep = step;
  rec.kinematic = rb.isKinematic;
  rec.gravity = rb.useGravity;
  rec.constraints = constraints;
  rec.frozen = !rec.kinematic && constraints == static_cast<int>(RigidbodyConstraints::FreezeAll);

  float m = rb.mass;
  if (!(m > 0) || !std::isfinite(m)) {
    if (!rec.reportedMass)
      Log::Error("Rigidbody on '{}': mass {} is not a positive number; using 1", rb.name(), m);
    rec.reportedMass = true;
    m = 1.0f;
  } else {
    rec.reportedMass = false;
  }

  int flags = b.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rec.simulatedKinematic()) {
    b.setMassProps(0, btVector3(0, 0, 0));
    // Kinematic, not static: it stays among the moving bodies so its moves get a velocity, and
    // it wakes the sleeping bodies it runs into (a frozen body too).
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.forceActivationState(DISABLE_DEACTIVATION);
    if (!wasSimKinematic) {
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
      b.setInterpolationWorldTransform(b.getWorldTransform());
    }
  } else {
    btVector3 inertia(m / 6, m / 6, m / 6);  // a unit cube's, while there is no box
    if (b.getCollisionShape() != rec.empty.get())
      b.getCollisionShape()->calculateLocalInertia(m, inertia);
    b.setMassProps(m, inertia);
    b.setCollisionFlags(flags);
    if (wasSimKinematic || b.getActivationState() == DISABLE_DEACTIVATION)
      b.forceActivationState(ACTIVE_TAG);
    b.activate(true);
  }
  b.updateInertiaTensor();

  int rflags = b.getFlags();
  b.setFlags(rec.gravity ? (rflags & ~BT_DISABLE_WORLD_GRAVITY)
                         : (rflags | BT_DISABLE_WORLD_GRAVITY));
  b.setGravity(rec.gravity ? ToBt(gravity) : btVector3(0, 0, 0));

  rec.linearFactor = LinearFactorOf(rb.constraints);
  rec.angularFactor = AngularFactorOf(rb.constraints);
  b.setLinearFactor(rec.linearFactor);
  b.setAngularFactor(rec.angularFactor);
  b.setLinearVelocity(b.getLinearVelocity() * rec.linearFactor);
  b.setAngularVelocity(b.getAngularVelocity() * rec.angularFactor);
  b.setDamping(DampingFor(rb.drag, step), DampingFor(rb.angularDrag, step));

  int group = rec.colliders.empty() ? kNothing
              : rec.kinematic       ? kKinematic
              : rec.frozen          ? kFrozen
                                    : kDynamic;
  int mask = MaskFor(group);
  bool renew =
      group != rec.group || mask != rec.mask || wasSimKinematic != rec.simulatedKinematic();
  rec.group = group;
  rec.mask = mask;
  rec.settingsApplied = true;
  return renew;
}

void PhysicsWorld::Impl::Teleport(BodyRec& rec, const Vec3& p, const Quat& q, bool refreshBounds) {
  btTransform t = ToBtTransform(p, q);
  rec.body->setWorldTransform(t);
  rec.body->setInterpolationWorldTransform(t);
  if (rec.inWorld) {
    rec.body->activate();
    if (refreshBounds)
      dynamics.updateSingleAabb(rec.body.get());  // the step does it for active ones
  }
  rec.lastPosition = p;
  rec.lastRotation = q;
}

void PhysicsWorld::Impl::SyncBody(BodyRec& rec, float step, bool inStep) {
  if (!rec.rb) return;
  Transform& tr = rec.rb->transform();

  bool reshape = rec.shapeDirty || tr.lossyScale() != rec.scale;
  for (size_t i = 0; !reshape && i < rec.colliders.size(); ++i) {
    BoxCollider* c = rec.colliders[i];
    if (!c) {
      reshape = true;
    } else if (c->isTrigger || c->transform().parent() != rec.parents[i]) {
      topologyDirty = true;  // it leaves the compound (for a trigger of its own, another home)
    } else {
      reshape = !PlacementInBody(rec, *c).SameAs(rec.placements[i]);
    }
  }
  if (reshape) {
    RemoveFromWorld(rec);
    RebuildShape(rec);
  }
  if (ApplySettings(rec, step)) RemoveFromWorld(rec);
  if (!rec.inWorld) AddToWorld(rec);

  // Transform edits made by game code since the physics world last saw it.
  Vec3 p = tr.position();
  Quat q = tr.rotation();
  if (p != rec.lastPosition || q != rec.lastRotation) Teleport(rec, p, q, !inStep);
  if (!inStep) return;

  rec.movedThisStep = false;
  if (rec.movePending || rec.moveRotPending) {
    btTransform target = rec.body->getWorldTransform();
    if (rec.movePending) target.setOrigin(ToBt(rec.movePosition));
    if (rec.moveRotPending) target.setRotation(ToBt(rec.moveRotation));
    rec.body->setWorldTransform(target);
    if (!rec.kinematic) {
      rec.body->setInterpolationWorldTransform(target);
      rec.body->activate();
    }
    // A kinematic body keeps its previous pose as the interpolation pose: the step derives its
    // velocity from the two.
    rec.movePending = rec.moveRotPending = false;
    rec.movedThisStep = true;
  }
  if (rec.kinematic) {
    rec.stepVelocity = rec.movedThisStep && step > 0
                           ? (FromBt(rec.body->getWorldTransform().getOrigin()) -
                              FromBt(rec.body->getInterpolationWorldTransform().getOrigin())) /
                                 step
                           : Vec3(0, 0, 0);
  } else {
    rec.stepVelocity = FromBt(rec.body->getLinearVelocity());
  }
}

}  // namespace tw
