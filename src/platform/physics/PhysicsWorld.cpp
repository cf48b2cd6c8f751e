// The physics world service: which box belongs to which body, pushing game edits to the
// simulation, the fixed step, writing poses back and raising contact and trigger notifications.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternals.h"

namespace tw {
namespace {

// Filter groups: who may touch whom. Static and kinematic sides never pair with each other,
// triggers never pair with triggers, and a body without boxes pairs with nothing.
constexpr int kDynamic = 1 << 0;
constexpr int kKinematic = 1 << 1;
constexpr int kStatic = 1 << 2;
constexpr int kTriggerStatic = 1 << 3;
constexpr int kTriggerOnBody = 1 << 4;
constexpr int kNothing = 1 << 5;
constexpr int kFrozen = 1 << 6;  // a dynamic body with every axis frozen

int MaskFor(int group) {
  constexpr int kTriggers = kTriggerStatic | kTriggerOnBody;
  switch (group) {
    case kDynamic:
      return kDynamic | kFrozen | kKinematic | kStatic | kTriggers;
    case kFrozen:
      return kDynamic | kFrozen | kKinematic | kStatic | kTriggers;
    case kKinematic:
      return kDynamic | kFrozen | kTriggers;
    case kStatic:
      return kDynamic | kFrozen | kTriggerOnBody;
    case kTriggerStatic:
      return kDynamic | kFrozen | kKinematic;
    case kTriggerOnBody:
      return kDynamic | kFrozen | kKinematic | kStatic;
    default:
      return 0;
  }
}

// A pair starts touching when its deepest point is at most this far apart (scene units); it
// stays touching while the simulation keeps any contact point for it.
constexpr float kTouchDistance = 0.005f;
// Smallest half extent of a box; thinner boxes are thickened to it.
constexpr float kMinHalfExtent = 1e-4f;

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

Vec3 SanitizeHalf(Vec3 h) {
  for (int i = 0; i < 3; ++i) {
    float v = std::fabs(h[i]);
    h[i] = std::isfinite(v) ? std::max(v, kMinHalfExtent) : 0.5f;
  }
  return h;
}

BoxPlacement Sanitized(BoxPlacement p) {
  if (!Finite(p.position)) p.position = Vec3(0, 0, 0);
  if (!Finite(p.rotation)) p.rotation = Quat(1, 0, 0, 0);
  p.halfExtents = SanitizeHalf(p.halfExtents);
  return p;
}

btTransform ToBtTransform(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// Bullet's damping d scales velocity by (1 - d)^step; pick d so that one step scales it by
// 1 - drag × step, the documented meaning of drag.
float DampingFor(float drag, float step) {
  if (!(drag > 0) || !std::isfinite(drag) || !(step > 0)) return 0.0f;
  float k = 1.0f - drag * step;
  if (k <= 0) return 1.0f;
  return 1.0f - std::pow(k, 1.0f / step);
}

bool Movable(const btCollisionObject* o) {
  const btRigidBody* b = btRigidBody::upcast(o);
  if (!b || b->isStaticOrKinematicObject()) return false;
  return !b->getLinearFactor().isZero() || !b->getAngularFactor().isZero();
}

template <typename V, typename T>
void EraseValue(V& v, const T& x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Pairs that keep touching until they are this far apart (the library keeps contact points of
// solved pairs up to a similar distance).
constexpr float kKeepDistance = 0.02f;

// Separation of two oriented boxes along their best separating axis: positive when apart,
// otherwise minus the penetration depth. Stops early once it exceeds `limit`. `normal` points
// from b toward a. Works in a's frame; edge-edge axes are skipped when the boxes are aligned
// (road and traffic, most of the time), where the face axes decide alone.
float BoxSeparation(const WorldBox& a, const WorldBox& b, float limit, btVector3& normal) {
  normal = btVector3(0, 1, 0);
  const btMatrix3x3& ra = a.pose.getBasis();
  const btMatrix3x3& rb = b.pose.getBasis();
  const btVector3 ax[3] = {ra.getColumn(0), ra.getColumn(1), ra.getColumn(2)};
  const btVector3 bx[3] = {rb.getColumn(0), rb.getColumn(1), rb.getColumn(2)};
  const btVector3 d = b.pose.getOrigin() - a.pose.getOrigin();
  const float ah[3] = {a.half.x(), a.half.y(), a.half.z()};
  const float bh[3] = {b.half.x(), b.half.y(), b.half.z()};
  float r[3][3], absR[3][3], t[3];
  bool aligned = true;
  for (int i = 0; i < 3; ++i) {
    t[i] = ax[i].dot(d);
    for (int j = 0; j < 3; ++j) {
      r[i][j] = ax[i].dot(bx[j]);
      absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
      aligned = aligned && (absR[i][j] < 1e-5f || absR[i][j] > 1.0f - 1e-5f);
    }
  }
  float best = -BT_LARGE_FLOAT;
  // `along` is the centre distance on the axis, `len` the axis length (1 for face axes).
  auto consider = [&](float along, float reach, float len, auto worldAxis) {
    const float sep = (std::fabs(along) - reach) / len;
    if (sep > best) {
      best = sep;
      btVector3 axis = worldAxis() / len;
      normal = along > 0 ? -axis : axis;
    }
    return sep <= limit;
  };
  for (int i = 0; i < 3; ++i) {
    float reach = ah[i] + bh[0] * absR[i][0] + bh[1] * absR[i][1] + bh[2] * absR[i][2];
    if (!consider(t[i], reach, 1.0f, [&] { return ax[i]; })) return best;
  }
  if (!aligned) {
    for (int j = 0; j < 3; ++j) {
      float reach = ah[0] * absR[0][j] + ah[1] * absR[1][j] + ah[2] * absR[2][j] + bh[j];
      float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
      if (!consider(along, reach, 1.0f, [&] { return bx[j]; })) return best;
    }
    for (int i = 0; i < 3; ++i) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
      for (int j = 0; j < 3; ++j) {
        const float len2 = 1.0f - r[i][j] * r[i][j];
        if (len2 < 1e-6f) continue;  // parallel edges: the face axes decide
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        float reach = ah[i1] * absR[i2][j] + ah[i2] * absR[i1][j] + bh[j1] * absR[i][j2] +
                      bh[j2] * absR[i][j1];
        float along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
        if (!consider(along, reach, std::sqrt(len2), [&] { return ax[i].cross(bx[j]); }))
          return best;
      }
    }
  }
  return best;
}

btVector3 ClosestOnBox(const WorldBox& box, const btVector3& p) {
  btVector3 local = box.pose.invXform(p);
  local.setValue(btClamped(local.x(), -box.half.x(), box.half.x()),
                 btClamped(local.y(), -box.half.y(), box.half.y()),
                 btClamped(local.z(), -box.half.z(), box.half.z()));
  return box.pose(local);
}

// Every box of one side of a pair, in world space, into `out` (cleared first; its storage is
// kept from step to step, so this allocates only when a compound is larger than any before).
void BoxesOf(const btCollisionObject* o, std::vector<WorldBox>& out) {
  out.clear();
  const btCollisionShape* shape = o->getCollisionShape();
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    out.push_back({o->getWorldTransform(),
                   static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), -1});
    return;
  }
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  const int n = compound->getNumChildShapes();
  for (int i = 0; i < n; ++i) {
    const auto* box = static_cast<const btBoxShape*>(compound->getChildShape(i));
    out.push_back({o->getWorldTransform() * compound->getChildTransform(i),
                   box->getHalfExtentsWithMargin(), i});
  }
}

}  // namespace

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

std::unique_ptr<btBoxShape> MakeBox(const Vec3& halfExtents) {
  // btBoxShape keeps its collision margin inside the given extents (and shrinks the margin for
  // thin boxes), so the box's surface is where the numbers say.
  return std::make_unique<btBoxShape>(ToBt(SanitizeHalf(halfExtents)));
}

bool NeedsSolving(const btCollisionObject* a, const btCollisionObject* b) {
  return a->hasContactResponse() && b->hasContactResponse() && (Movable(a) || Movable(b));
}

bool TwDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  return btCollisionDispatcher::needsCollision(a, b) && NeedsSolving(a, b);
}

bool TwDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
  return btCollisionDispatcher::needsResponse(a, b) && NeedsSolving(a, b);
}

// ---------------------------------------------------------------------------------------------
// Construction

PhysicsWorld::Impl::Impl(World& w)
    : world(w), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
  dynamics.setGravity(ToBt(gravity));
  // Moved static boxes and triggers update their bounds themselves; sleeping ones stay put.
  dynamics.setForceUpdateAllAabbs(false);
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
// Topology

BodyRec* PhysicsWorld::Impl::OwnerBody(BoxCollider* c) const {
  for (Transform* t = &c->transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && PhysicsInternals::Registered(*rb) && PhysicsInternals::Rec(*rb))
        return PhysicsInternals::Rec(*rb);
    }
  }
  return nullptr;
}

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
  PhysicsInternals::HomeOf(*c) = Home::None;
  PhysicsInternals::HomeRec(*c) = nullptr;
}

void PhysicsWorld::Impl::DestroyBody(BodyRec* rec) {
  if (rec->inWorld) {
    // Keep the motion for when the body comes back (re-activation).
    if (rec->rb && !rec->kinematic) {
      PhysicsInternals::PendingVelocity(*rec->rb) = FromBt(rec->body->getLinearVelocity());
      PhysicsInternals::PendingAngular(*rec->rb) =
          FromBt(rec->body->getAngularVelocity()) * kRad2Deg;
    }
    RemoveFromWorld(*rec);
  }
  ForgetPairs(rec->serial);
  for (BoxCollider* c : rec->colliders) {
    if (!c) continue;
    PhysicsInternals::HomeOf(*c) = PhysicsInternals::Home::None;
    PhysicsInternals::HomeRec(*c) = nullptr;
  }
  for (auto& t : triggers)
    if (t->owner == rec) {
      RemoveTrigger(*t);
      t->owner = nullptr;
      AddTrigger(*t);
    }
  if (rec->rb) PhysicsInternals::Rec(*rec->rb) = nullptr;
  std::erase_if(bodies, [rec](const auto& p) { return p.get() == rec; });
  topologyDirty = true;
}

void PhysicsWorld::Impl::Resolve() {
  using Home = PhysicsInternals::Home;
  if (!topologyDirty) return;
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
    bodies.push_back(std::move(rec));
  }

  for (BoxCollider* c : colliders) {
    BodyRec* owner = OwnerBody(c);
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
      static_cast<StaticRec*>(PhysicsInternals::HomeRec(*c))->parent = parent;
      continue;
    }
    if (want == Home::Body && have == Home::Body && PhysicsInternals::HomeRec(*c) == owner) {
      auto it = std::find(owner->colliders.begin(), owner->colliders.end(), c);
      size_t i = static_cast<size_t>(it - owner->colliders.begin());
      if (i >= owner->parents.size() || owner->parents[i] != parent) owner->shapeDirty = true;
      continue;
    }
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
    PhysicsInternals::HomeOf(*c) = want;
  }

  // Bring new and re-shaped bodies into the world now, so that queries made before the next
  // step already see them.
  for (auto& b : bodies)
    if (b->shapeDirty || !b->inWorld) SyncBody(*b, lastStep, false);
}

// ---------------------------------------------------------------------------------------------
// Bodies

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

BoxPlacement PhysicsWorld::Impl::PlacementInWorld(const BoxCollider& c) {
  const Transform& t = c.transform();
  BoxPlacement out;
  out.position = t.TransformPoint(c.center);
  out.rotation = t.rotation();
  out.halfExtents = 0.5f * glm::abs(c.size * t.lossyScale());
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

// ---------------------------------------------------------------------------------------------
// Statics and triggers

void PhysicsWorld::Impl::PlaceStatic(StaticRec& s, const BoxPlacement& p) {
  const BoxPlacement safe = Sanitized(p);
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
  s.placement = p;
}

void PhysicsWorld::Impl::AddTrigger(TriggerRec& t) {
  if (t.inWorld) return;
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

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Impl::Step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  lastStep = dt;
  Resolve();
  for (size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i], dt, true);
  for (auto& s : statics) {
    if (s->collider->isTrigger || s->collider->transform().parent() != s->parent) {
      topologyDirty = true;
      continue;
    }
    BoxPlacement p = PlacementInWorld(*s->collider);
    if (!p.SameAs(s->placement)) PlaceStatic(*s, p);
  }
  for (auto& t : triggers) {
    if (!t->collider->isTrigger || t->collider->transform().parent() != t->parent) {
      topologyDirty = true;
      continue;
    }
    BoxPlacement p = PlacementInWorld(*t->collider);
    if (!p.SameAs(t->placement)) PlaceTrigger(*t, p);
  }
  Resolve();  // boxes that switched between solid and trigger

  dynamics.stepSimulation(dt, 1, dt);

  WriteBack();
  PlaceBodyTriggers();
  GatherPairs();
  Deliver();
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& rec : bodies) {
    if (!rec->inWorld || !rec->rb) continue;
    const btRigidBody& b = *rec->body;
    if (rec->simulatedKinematic() ? !rec->movedThisStep : (!b.isActive() && !rec->movedThisStep))
      continue;
    const btTransform& t = b.getWorldTransform();
    Transform& tr = rec->rb->transform();
    tr.SetPosition(FromBt(t.getOrigin()));
    tr.SetRotation(FromBt(t.getRotation()));
    rec->lastPosition = tr.position();
    rec->lastRotation = tr.rotation();
  }
}

void PhysicsWorld::Impl::PlaceBodyTriggers() {
  // Triggers carried by bodies follow them to where the step left them, so that what they
  // overlap is judged at the same moment as everything else.
  for (auto& t : triggers) {
    if (!t->owner || !t->collider->isTrigger) continue;
    BoxPlacement p = PlacementInWorld(*t->collider);
    if (!p.SameAs(t->placement)) PlaceTrigger(*t, p);
  }
}

void PhysicsWorld::Impl::GatherPairs() {
  contactsNow.clear();
  overlapsNow.clear();
  // Solved pairs: the library's contact points.
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    if (!NeedsSolving(m->getBody0(), m->getBody1())) continue;  // left over from before a change
    const auto* r0 = static_cast<const RecBase*>(m->getBody0()->getUserPointer());
    const auto* r1 = static_cast<const RecBase*>(m->getBody1()->getUserPointer());
    if (!r0 || !r1) continue;
    int best = 0;
    float depth = m->getContactPoint(0).getDistance();
    for (int j = 1; j < points; ++j)
      if (m->getContactPoint(j).getDistance() < depth) {
        depth = m->getContactPoint(j).getDistance();
        best = j;
      }
    const btManifoldPoint& pt = m->getContactPoint(best);
    const bool swap = r0->serial > r1->serial;
    TouchPair tp;
    tp.lo = swap ? r1->serial : r0->serial;
    tp.hi = swap ? r0->serial : r1->serial;
    tp.loRec = swap ? r1 : r0;
    tp.hiRec = swap ? r0 : r1;
    tp.loChild = swap ? pt.m_index1 : pt.m_index0;
    tp.hiChild = swap ? pt.m_index0 : pt.m_index1;
    tp.distance = depth;
    tp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    // The normal on B points from body 1 toward body 0.
    Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);
    tp.normalToLo = swap ? -normalOnB : normalOnB;
    contactsNow.push_back(tp);
  }
  // Unsolved pairs (triggers, immovable against immovable): overlap of the boxes themselves,
  // for every pair whose bounds overlap.
  btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const auto* o0 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (NeedsSolving(o0, o1)) continue;
    TestOverlap(o0, o1);
  }

  auto settle = [this](std::vector<TouchPair>& now, std::vector<TouchPair>& before, bool trigger) {
    std::sort(now.begin(), now.end());
    // Several manifolds of one pair (compound children): keep the deepest.
    size_t w = 0;
    for (size_t r = 0; r < now.size(); ++r) {
      if (w > 0 && now[w - 1].SameKey(now[r])) {
        if (now[r].distance < now[w - 1].distance) now[w - 1] = now[r];
      } else {
        now[w++] = now[r];
      }
    }
    now.resize(w);
    // Keep pairs that were touching or start touching now; announce the new ones.
    size_t b = 0;
    w = 0;
    for (size_t r = 0; r < now.size(); ++r) {
      while (b < before.size() && before[b] < now[r]) ++b;
      bool was = b < before.size() && before[b].SameKey(now[r]);
      if (!was && now[r].distance > kTouchDistance) continue;
      if (!was) {
        PendingNotice& note = notices.emplace_back();
        note.trigger = trigger;
        DescribeSide(now[r].loRec, now[r].loChild, note.owner[0], note.touching[0],
                     note.velocity[0]);
        DescribeSide(now[r].hiRec, now[r].hiChild, note.owner[1], note.touching[1],
                     note.velocity[1]);
        note.point = now[r].point;
        note.normalToLo = now[r].normalToLo;
      }
      now[w++] = now[r];
    }
    now.resize(w);
    before.swap(now);
  };
  settle(contactsNow, contactsBefore, false);
  settle(overlapsNow, overlapsBefore, true);
}

void PhysicsWorld::Impl::TestOverlap(const btCollisionObject* o0, const btCollisionObject* o1) {
  const auto* r0 = static_cast<const RecBase*>(o0->getUserPointer());
  const auto* r1 = static_cast<const RecBase*>(o1->getUserPointer());
  if (!r0 || !r1) return;
  const bool trigger = r0->kind == RecKind::Trigger || r1->kind == RecKind::Trigger;
  if (trigger) {
    if (r0->kind == r1->kind) return;
    const auto* t = static_cast<const TriggerRec*>(r0->kind == RecKind::Trigger ? r0 : r1);
    const RecBase* other = r0->kind == RecKind::Trigger ? r1 : r0;
    if (t->owner && static_cast<const RecBase*>(t->owner) == other) return;  // its own body
  }
  const bool swap = r0->serial > r1->serial;
  const btCollisionObject* lo = swap ? o1 : o0;
  const btCollisionObject* hi = swap ? o0 : o1;
  BoxesOf(lo, loBoxes);
  BoxesOf(hi, hiBoxes);
  float best = BT_LARGE_FLOAT;
  const WorldBox* bestLo = nullptr;
  const WorldBox* bestHi = nullptr;
  btVector3 bestNormal(0, 1, 0);
  for (const WorldBox& a : loBoxes)
    for (const WorldBox& b : hiBoxes) {
      btVector3 normal(0, 1, 0);
      float sep = BoxSeparation(a, b, kKeepDistance, normal);
      if (sep <= kKeepDistance && sep < best) {
        best = sep;
        bestLo = &a;
        bestHi = &b;
        bestNormal = normal;
      }
    }
  if (!bestLo) return;
  const WorldBox& A = *bestLo;
  const WorldBox& B = *bestHi;
  TouchPair tp;
  tp.lo = swap ? r1->serial : r0->serial;
  tp.hi = swap ? r0->serial : r1->serial;
  tp.loRec = swap ? r1 : r0;
  tp.hiRec = swap ? r0 : r1;
  tp.loChild = A.child;
  tp.hiChild = B.child;
  tp.distance = best;
  tp.point =
      FromBt((ClosestOnBox(A, B.pose.getOrigin()) + ClosestOnBox(B, A.pose.getOrigin())) * 0.5f);
  tp.normalToLo = FromBt(bestNormal);  // from the hi box toward the lo box
  (trigger ? overlapsNow : contactsNow).push_back(tp);
}

void PhysicsWorld::Impl::DescribeSide(const RecBase* rec, int child, Ref<GameObject>& owner,
                                      Ref<GameObject>& touching, Vec3& velocity) const {
  velocity = Vec3(0, 0, 0);
  switch (rec->kind) {
    case RecKind::Body: {
      const auto* b = static_cast<const BodyRec*>(rec);
      GameObject* o = b->rb ? b->rb->gameObject() : nullptr;
      owner = o;
      BoxCollider* c = nullptr;
      if (child >= 0 && child < static_cast<int>(b->colliders.size()))
        c = b->colliders[static_cast<size_t>(child)];
      else if (child < 0 && !b->colliders.empty())
        c = b->colliders.front();
      touching = c ? c->gameObject() : o;
      velocity = b->stepVelocity;
      break;
    }
    case RecKind::Static: {
      GameObject* o = static_cast<const StaticRec*>(rec)->collider->gameObject();
      owner = o;
      touching = o;
      break;
    }
    case RecKind::Trigger: {
      const auto* t = static_cast<const TriggerRec*>(rec);
      GameObject* o = t->collider->gameObject();
      touching = o;
      owner = t->owner && t->owner->rb ? t->owner->rb->gameObject() : o;
      if (t->owner) velocity = t->owner->stepVelocity;
      break;
    }
  }
}

void PhysicsWorld::Impl::Deliver() {
  if (delivering) return;
  delivering = true;
  // Index loop: a handler may make the physics world forget pairs, never add notices.
  for (size_t i = 0; i < notices.size(); ++i) {
    PendingNotice& n = notices[i];
    for (int side = 0; side < 2; ++side) {
      const int far = 1 - side;
      Vec3 rel = n.velocity[side] - n.velocity[far];
      Vec3 normal = side == 0 ? n.normalToLo : -n.normalToLo;
      GameObject* owner = n.owner[side].get();
      if (GameObject* other = n.touching[far].get(); owner && other)
        Notify(owner, n.trigger, other, rel, n.point, normal);
      GameObject* touching = n.touching[side].get();
      if (GameObject* other = n.touching[far].get();
          touching && other && touching != n.owner[side].get())
        Notify(touching, n.trigger, other, rel, n.point, normal);
    }
  }
  notices.clear();
  delivering = false;
}

void PhysicsWorld::Impl::Notify(GameObject* recipient, bool trigger, GameObject* other,
                                const Vec3& relVelocity, const Vec3& point, const Vec3& normal) {
  scratch.clear();
  for (auto& c : recipient->components()) scratch.emplace_back(c.get());
  Ref<GameObject> otherRef(other);
  Collision collision;
  if (!trigger) {
    collision.other = other;
    collision.otherTag = other->tag();
    collision.relativeVelocity = relVelocity;
    collision.point = point;
    collision.normal = normal;
  }
  for (size_t i = 0; i < scratch.size(); ++i) {
    Component* c = scratch[i].get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!otherRef.get()) break;  // an earlier handler destroyed the other object
    if (trigger)
      c->OnTriggerEnter(other);
    else
      c->OnContactBegin(collision);
  }
  scratch.clear();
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
