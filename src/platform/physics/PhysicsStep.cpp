// The physics step: game edits pushed, the simulation advanced, poses written back, touching
// pairs gathered (the library's contacts, our own box overlap tests) and notifications delivered.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsHelpers.h"
#include "platform/physics/PhysicsInternals.h"

namespace tw {
namespace {

// A pair starts touching when its deepest point is at most this far apart (scene units); it
// stays touching while the simulation keeps any contact point for it.
constexpr float kTouchDistance = 0.005f;
// Pairs that keep touching until they are this far apart (the library keeps contact points of
// solved pairs up to a similar distance).
constexpr float kKeepDistance = 0.02f;

bool Movable(const btCollisionObject* o) {
  const btRigidBody* b = btRigidBody::upcast(o);
  if (!b || b->isStaticOrKinematicObject()) return false;
  return !b->getLinearFactor().isZero() || !b->getAngularFactor().isZero();
}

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

}  // namespace tw
