// Ray casts against the boxes of a World's physics world, filtered by layer and trigger flag:
// the broadphase finds the candidates, each box is tested exactly.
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

// Every box the ray meets, found from the broadphase's candidates and tested exactly against
// each box (a slab test in the box's frame): far cheaper than a convex cast per candidate, and
// ray casts are what the opponents' sensors make by the dozen every step. Collects the nearest
// hit (ties in creation order) or every hit that passes the layer and trigger filters.
class BoxRayCallback : public btBroadphaseRayCallback {
 public:
  BoxRayCallback(const btVector3& from, const btVector3& unit, float length, std::uint32_t mask,
                 bool triggers, std::vector<RaycastHit>* all)
      : from_(from), unit_(unit), length_(length), mask_(mask), triggers_(triggers), all_(all) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = unit[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / unit[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = length;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* rec = static_cast<const RecBase*>(o->getUserPointer());
    if (!rec) return true;
    if (rec->kind == RecKind::Trigger && !triggers_) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        if (child->getShapeType() != BOX_SHAPE_PROXYTYPE) continue;
        TestBox(rec, i, static_cast<const btBoxShape*>(child),
                o->getWorldTransform() * compound->getChildTransform(i));
      }
    } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      TestBox(rec, -1, static_cast<const btBoxShape*>(shape), o->getWorldTransform());
    }
    return true;
  }

  bool found() const { return found_; }
  const RaycastHit& best() const { return best_.hit; }

 private:
  void TestBox(const RecBase* rec, int child, const btBoxShape* box, const btTransform& pose) {
    BoxCollider* c = ColliderOf(rec, child);
    if (!c) return;
    const int layer = c->gameObject()->layer();
    if (layer < 0 || layer > 31 || ((mask_ >> layer) & 1u) == 0) return;
    // The ray in the box's frame.
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 o = (from_ - pose.getOrigin()) * basis;  // transpose(basis) * (from - origin)
    const btVector3 d = unit_ * basis;
    const btVector3 half = box->getHalfExtentsWithMargin();
    float enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
      const float lo = -half[i] - o[i], hi = half[i] - o[i];
      if (lo > 0 || hi < 0) inside = false;
      if (d[i] == 0) {
        if (lo > 0 || hi < 0) return;  // parallel and outside this slab
        continue;
      }
      float t0 = lo / d[i], t1 = hi / d[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = i;
      }
      exit = std::min(exit, t1);
    }
    // A ray starting inside a box does not hit that box.
    if (inside || axis < 0 || enter > exit || enter < 0 || enter > length_) return;
    const std::uint64_t serial = PhysicsInternals::Serial(*c);
    if (!all_ && found_ && (enter > best_.hit.distance ||
                            (enter == best_.hit.distance && serial >= best_.serial)))
      return;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1 : 1;  // the face the ray enters through
    Hit h;
    h.serial = serial;
    h.hit.point = FromBt(from_ + unit_ * enter);
    h.hit.normal = FromBt(basis * n);
    h.hit.distance = enter;
    h.hit.gameObject = c->gameObject();
    h.hit.collider = c;
    h.hit.rigidbody = BodyOf(rec);
    if (all_) {
      all_->push_back(h.hit);
      return;
    }
    best_ = h;
    found_ = true;
  }

  btVector3 from_, unit_;
  float length_;
  std::uint32_t mask_;
  bool triggers_;
  std::vector<RaycastHit>* all_;
  Hit best_;
  bool found_ = false;
};

// Up to this many simulated objects the candidates are found by testing each object's bounds
// against the ray's; beyond it the broadphase's tree is cheaper. Either way every candidate's
// boxes are then tested exactly, so both give the same hits.
constexpr int kScanLimit = 128;

void FindCandidates(PhysicsWorld::Impl& impl, const btVector3& from, const btVector3& to,
                    BoxRayCallback& cb) {
  const btCollisionObjectArray& objects = impl.dynamics.getCollisionObjectArray();
  if (objects.size() > kScanLimit) {
    FindCandidates(impl, from, to, cb);
    return;
  }
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  for (int i = 0; i < objects.size(); ++i) {
    const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
    if (!proxy) continue;
    const btVector3& a = proxy->m_aabbMin;
    const btVector3& b = proxy->m_aabbMax;
    if (a.x() > hi.x() || b.x() < lo.x() || a.y() > hi.y() || b.y() < lo.y() || a.z() > hi.z() ||
        b.z() < lo.z())
      continue;
    cb.process(proxy);
  }
}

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
  return p && Raycast(*p, origin, direction, maxDistance, layerMask, out, triggers);
}

bool Raycast(PhysicsWorld& physics, const Vec3& origin, const Vec3& direction, float maxDistance,
             std::uint32_t layerMask, RaycastHit* out, QueryTriggers triggers) {
  Vec3 unit;
  float length = 0;
  if (!PrepareRay(origin, direction, maxDistance, unit, length)) return false;
  auto& impl = physics.impl();
  impl.Resolve();
  const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  BoxRayCallback cb(from, ToBt(unit), length, layerMask, triggers == QueryTriggers::Collide, nullptr);
  FindCandidates(impl, from, to, cb);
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
  const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
  BoxRayCallback cb(from, ToBt(unit), length, layerMask, triggers == QueryTriggers::Collide, &out);
  FindCandidates(impl, from, to, cb);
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
