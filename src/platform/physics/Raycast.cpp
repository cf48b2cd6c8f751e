// Ray casts against the boxes of a World's physics world, filtered by layer and trigger flag.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternals.h"

namespace tw {
namespace {

BoxCollider* ColliderOf(const RecBase* rec, int child) {
  switch (rec->kind) {
    case RecKind::Body: {
      const auto* b = static_cast<const BodyRec*>(rec);
      if (child >= 0 && child < static_cast<int>(b->colliders.size()))
        return b->colliders[static_cast<size_t>(child)];
      return b->colliders.empty() ? nullptr : b->colliders.front();
    }
    case RecKind::Static:
      return static_cast<const StaticRec*>(rec)->collider;
    case RecKind::Trigger:
      return static_cast<const TriggerRec*>(rec)->collider;
  }
  return nullptr;
}

Rigidbody* BodyOf(const RecBase* rec) {
  if (rec->kind == RecKind::Body) return static_cast<const BodyRec*>(rec)->rb;
  if (rec->kind == RecKind::Trigger) {
    const auto* t = static_cast<const TriggerRec*>(rec);
    return t->owner ? t->owner->rb : nullptr;
  }
  return nullptr;
}

struct Hit {
  RaycastHit hit;
  std::uint64_t serial = 0;
};

// Collects the nearest hit, or every hit, that passes the layer and trigger filters.
class Collector : public btCollisionWorld::RayResultCallback {
 public:
  Collector(const btVector3& from, const btVector3& to, float length, std::uint32_t mask,
            bool triggers, std::vector<RaycastHit>* all)
      : from_(from), to_(to), length_(length), mask_(mask), triggers_(triggers), all_(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* rec = static_cast<const RecBase*>(o->getUserPointer());
    if (!rec) return false;
    if (rec->kind == RecKind::Trigger) return triggers_;
    if (rec->kind == RecKind::Body) return !static_cast<const BodyRec*>(rec)->colliders.empty();
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    const auto* rec = static_cast<const RecBase*>(o->getUserPointer());
    // Compound children report their index as the "triangle" of the shape info.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    BoxCollider* c = ColliderOf(rec, child);
    if (!c) return m_closestHitFraction;
    int layer = c->gameObject()->layer();
    if (layer < 0 || layer > 31 || ((mask_ >> layer) & 1u) == 0) return m_closestHitFraction;
    const std::uint64_t serial = PhysicsInternals::Serial(*c);
    const float f = r.m_hitFraction;
    if (!all_ && found_ && (f > bestFraction_ || (f == bestFraction_ && serial >= best_.serial)))
      return m_closestHitFraction;
    Hit h;
    h.serial = serial;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    h.hit.point = FromBt(from_.lerp(to_, f));
    h.hit.normal = FromBt(n);
    h.hit.distance = f * length_;
    h.hit.gameObject = c->gameObject();
    h.hit.collider = c;
    h.hit.rigidbody = BodyOf(rec);
    if (all_) {
      all_->push_back(h.hit);
      return m_closestHitFraction;  // stays 1: every box along the ray is tested
    }
    best_ = h;
    bestFraction_ = f;
    found_ = true;
    m_collisionObject = o;
    m_closestHitFraction = f;
    return f;
  }

  bool found() const { return found_; }
  const RaycastHit& best() const { return best_.hit; }

 private:
  btVector3 from_, to_;
  float length_;
  std::uint32_t mask_;
  bool triggers_;
  std::vector<RaycastHit>* all_;
  Hit best_;
  float bestFraction_ = 1;
  bool found_ = false;
};

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Validates the ray; gives the unit direction and the usable length.
bool PrepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& unit,
                float& length) {
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || !(maxDistance > 0))
    return false;
  float len = glm::length(direction);
  if (!(len > 0) || !std::isfinite(len)) return false;
  unit = direction / len;
  length = std::min(maxDistance, Physics::kMaxRayDistance);
  return true;
}

}  // namespace

namespace Physics {

bool Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
             std::uint32_t layerMask, RaycastHit* out, QueryTriggers triggers) {
  PhysicsWorld* p = FindPhysics(world);
  Vec3 unit;
  float length = 0;
  if (!p || !PrepareRay(origin, direction, maxDistance, unit, length)) return false;
  auto& impl = p->impl();
  impl.Resolve();
  btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  Collector cb(from, to, length, layerMask, triggers == QueryTriggers::Collide, nullptr);
  impl.dynamics.rayTest(from, to, cb);
  if (!cb.found()) return false;
  if (out) *out = cb.best();
  return true;
}

int RaycastAll(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
               std::uint32_t layerMask, std::vector<RaycastHit>& out, QueryTriggers triggers) {
  out.clear();
  PhysicsWorld* p = FindPhysics(world);
  Vec3 unit;
  float length = 0;
  if (!p || !PrepareRay(origin, direction, maxDistance, unit, length)) return 0;
  auto& impl = p->impl();
  impl.Resolve();
  btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  Collector cb(from, to, length, layerMask, triggers == QueryTriggers::Collide, &out);
  impl.dynamics.rayTest(from, to, cb);
  // Nearest first; equal distances in creation order of the boxes.
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return PhysicsInternals::Serial(*a.collider) < PhysicsInternals::Serial(*b.collider);
  });
  return static_cast<int>(out.size());
}

std::vector<RaycastHit> RaycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                   float maxDistance, std::uint32_t layerMask,
                                   QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  RaycastAll(world, origin, direction, maxDistance, layerMask, out, triggers);
  return out;
}

}  // namespace Physics
}  // namespace tw
