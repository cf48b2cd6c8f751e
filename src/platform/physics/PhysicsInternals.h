// Private to the physics module's .cpp files: the records that tie components to the
// simulation library's objects, and the physics world's implementation.
#pragma once

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace tw {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

std::uint64_t NextPhysicsSerial();
// Says once per process that a physics component sits in a World without physics.
void ReportNoPhysics(const Component& c);

// 1 where an axis moves freely, 0 where it is frozen.
inline btVector3 LinearFactorOf(RigidbodyConstraints c) {
  return btVector3(HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                   HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                   HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
}
inline btVector3 AngularFactorOf(RigidbodyConstraints c) {
  return btVector3(HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                   HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                   HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
}

enum class RecKind : std::uint8_t { Body, Static, Trigger };

// Common head of every record; the simulation objects' user pointer points at it.
struct RecBase {
  RecKind kind;
  std::uint64_t serial = 0;  // the owning component's creation serial
  explicit RecBase(RecKind k) : kind(k) {}
};

// A box's placement in its home's frame and its half extents, compared exactly each step to
// notice edits (all computed from local values, so an unchanged hierarchy gives equal bits).
struct BoxPlacement {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};
  // Bitwise, so that a broken (NaN) value compares equal to itself instead of forcing a
  // rebuild every step.
  bool SameAs(const BoxPlacement& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};
static_assert(sizeof(BoxPlacement) == 40, "BoxPlacement is compared bitwise: no padding");

std::unique_ptr<btBoxShape> MakeBox(const Vec3& halfExtents);

struct BodyRec : RecBase {
  BodyRec() : RecBase(RecKind::Body) {}
  Rigidbody* rb = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;  // stands in while the body has no boxes
  std::vector<std::unique_ptr<btBoxShape>> boxes;
  std::vector<BoxCollider*> colliders;  // compound child i, in creation order
  std::vector<BoxPlacement> placements;
  std::vector<const Transform*> parents;  // each box object's parent when placed (re-parenting)
  Vec3 scale{1, 1, 1};  // the body object's lossy scale the shapes were built with
  bool shapeDirty = true;
  bool inWorld = false;
  int group = 0, mask = 0;
  // Settings as last applied.
  float mass = -1, drag = -1, angularDrag = -1, dampingStep = -1;
  bool kinematic = false, gravity = true, settingsApplied = false;
  // Every axis frozen: simulated as a kinematic object (nothing to integrate or solve) while it
  // keeps the pairs of a dynamic body.
  bool frozen = false;
  bool simulatedKinematic() const { return kinematic || frozen; }
  int constraints = -1;
  btVector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};
  bool reportedMass = false;
  // The transform as the physics world last saw or wrote it.
  Vec3 lastPosition{0, 0, 0};
  Quat lastRotation{1, 0, 0, 0};
  // Pending moves (MovePosition / MoveRotation).
  bool movePending = false, moveRotPending = false;
  Vec3 movePosition{0, 0, 0};
  Quat moveRotation{1, 0, 0, 0};
  bool movedThisStep = false;
  Vec3 stepVelocity{0, 0, 0};  // velocity before the step, reported with contacts
};

struct StaticRec : RecBase {
  StaticRec() : RecBase(RecKind::Static) {}
  BoxCollider* collider = nullptr;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btBoxShape> box;
  BoxPlacement placement;             // in world space
  const Transform* parent = nullptr;  // the box object's parent when placed (re-parenting)
};

struct TriggerRec : RecBase {
  TriggerRec() : RecBase(RecKind::Trigger) {}
  BoxCollider* collider = nullptr;
  BodyRec* owner = nullptr;  // the body it moves with, or nullptr for a static trigger
  std::unique_ptr<btGhostObject> ghost;
  std::unique_ptr<btBoxShape> box;
  BoxPlacement placement;  // in world space
  const Transform* parent = nullptr;
  bool inWorld = false;
  int group = 0;
};

// Gives the module's .cpp files access to the components' private state.
struct PhysicsInternals {
  static std::uint64_t& Serial(Rigidbody& r) { return r.serial_; }
  static std::uint64_t& Serial(BoxCollider& c) { return c.serial_; }
  static BodyRec*& Rec(Rigidbody& r) { return r.rec_; }
  static PhysicsWorld*& World(Rigidbody& r) { return r.physics_; }
  static PhysicsWorld*& World(BoxCollider& c) { return c.physics_; }
  static bool& Registered(Rigidbody& r) { return r.registered_; }
  static bool& Registered(BoxCollider& c) { return c.registered_; }
  static Vec3& PendingVelocity(Rigidbody& r) { return r.pendingVelocity_; }
  static Vec3& PendingAngular(Rigidbody& r) { return r.pendingAngular_; }
  using Home = BoxCollider::Home;
  static Home& HomeOf(BoxCollider& c) { return c.home_; }
  static void*& HomeRec(BoxCollider& c) { return c.homeRec_; }
};

// A pair of touching sides in one step, keyed by the sides' serials (lo < hi).
struct TouchPair {
  std::uint64_t lo = 0, hi = 0;
  const RecBase* loRec = nullptr;
  const RecBase* hiRec = nullptr;
  int loChild = -1, hiChild = -1;  // compound child index of the touching box, or -1
  float distance = 0;              // deepest point's signed distance
  Vec3 point{0, 0, 0};
  Vec3 normalToLo{0, 0, 1};  // from the hi side toward the lo side
  bool operator<(const TouchPair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  bool SameKey(const TouchPair& o) const { return lo == o.lo && hi == o.hi; }
};

// A notification waiting to be delivered after the step. Objects are held by Ref so that
// notifications delivered earlier may destroy or deactivate them safely.
struct PendingNotice {
  bool trigger = false;
  Ref<GameObject> owner[2];     // side 0 = lo, side 1 = hi
  Ref<GameObject> touching[2];  // the touching box's object on each side
  Vec3 velocity[2];
  Vec3 point{0, 0, 0};
  Vec3 normalToLo{0, 0, 1};
};

// One box of a pair's side in world space, for the overlap tests of unsolved pairs.
struct WorldBox {
  btTransform pose;
  btVector3 half;
  int child = -1;  // compound child index, or -1 for a body's lone box
};

// Whether the solver has work for a pair: a movable dynamic body against anything solid.
bool NeedsSolving(const btCollisionObject* a, const btCollisionObject* b);

class TwDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  // Pairs with nothing to solve (immovable against immovable, anything against a trigger) skip
  // the library's contact generation; the physics world tests whether their boxes overlap itself,
  // which is all their notifications need.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
};

// Its members are defined by concern: PhysicsWorld.cpp (construction, registration, the public
// face), PhysicsTopology.cpp (who owns which box, statics and triggers), PhysicsBodies.cpp (a
// body's shape, settings and pushed edits) and PhysicsStep.cpp (the step and notifications).
struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  World& world;
  btDefaultCollisionConfiguration config;
  TwDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  Vec3 gravity{0, -9.81f, 0};
  float lastStep = 0.02f;

  std::vector<Rigidbody*> rigidbodies;  // registered, in registration order
  std::vector<BoxCollider*> colliders;  // registered, in registration order
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<std::unique_ptr<StaticRec>> statics;
  std::vector<std::unique_ptr<TriggerRec>> triggers;
  bool topologyDirty = false;

  std::vector<TouchPair> contactsNow, contactsBefore;
  std::vector<TouchPair> overlapsNow, overlapsBefore;
  std::vector<PendingNotice> notices;
  std::vector<Ref<Component>> scratch;
  // Every box of the two sides of the pair being tested; they keep their storage, so that
  // compounds of any size take part without allocating in a steady step.
  std::vector<WorldBox> loBoxes, hiBoxes;
  bool delivering = false;

  // ---- registration (component hooks; PhysicsWorld.cpp)
  void Register(Rigidbody* rb);
  void Unregister(Rigidbody* rb);
  void Register(BoxCollider* c);
  void Unregister(BoxCollider* c);

  // ---- sorting out who owns which box (deferred until needed; PhysicsTopology.cpp)
  void Resolve();
  BodyRec* OwnerBody(BoxCollider* c) const;
  void DetachCollider(BoxCollider* c);
  void DestroyBody(BodyRec* rec);
  void ForgetPairs(std::uint64_t serial);

  // ---- bodies (PhysicsBodies.cpp)
  void RebuildShape(BodyRec& rec);
  void AddToWorld(BodyRec& rec);
  void RemoveFromWorld(BodyRec& rec);
  bool ApplySettings(BodyRec& rec, float step);  // true if the world membership must be renewed
  // Places the body without sweeping; `refreshBounds` when a query may come before the step.
  void Teleport(BodyRec& rec, const Vec3& p, const Quat& q, bool refreshBounds);
  // Brings the body up to date with its components and transform. `inStep`: during the physics
  // step, which also applies pending moves; otherwise (for queries) bounds are refreshed at once.
  void SyncBody(BodyRec& rec, float step, bool inStep);
  BoxPlacement PlacementInBody(const BodyRec& rec, const BoxCollider& c) const;

  // ---- statics and triggers (PhysicsTopology.cpp)
  static BoxPlacement PlacementInWorld(const BoxCollider& c);
  void PlaceStatic(StaticRec& s, const BoxPlacement& p);
  void PlaceTrigger(TriggerRec& t, const BoxPlacement& p);
  void AddTrigger(TriggerRec& t);
  void RemoveTrigger(TriggerRec& t);

  // ---- the step (PhysicsStep.cpp)
  void Step(float dt);
  void WriteBack();
  void PlaceBodyTriggers();
  void GatherPairs();
  void TestOverlap(const btCollisionObject* o0, const btCollisionObject* o1);
  void Deliver();
  void DescribeSide(const RecBase* rec, int child, Ref<GameObject>& owner,
                    Ref<GameObject>& touching, Vec3& velocity) const;
  void Notify(GameObject* recipient, bool trigger, GameObject* other, const Vec3& relVelocity,
              const Vec3& point, const Vec3& normal);
};

}  // namespace tw
