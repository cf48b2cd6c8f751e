// BoxCollider: registration with the World's physics world and the body it belongs to.
#include "platform/physics/BoxCollider.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsInternals.h"

namespace tw {

// Taken once, so re-enabling the box keeps its place in the notification order.
BoxCollider::BoxCollider() : serial_(NextPhysicsSerial()) {}

BoxCollider::~BoxCollider() {
  // The world keeps raw pointers, so a box destroyed while registered must leave first.
  if (physics_) physics_->impl().Unregister(this);
}

void BoxCollider::OnEnabled() {
  PhysicsWorld* p = FindPhysics(world());
  if (!p) {
    ReportNoPhysics(*this);
    return;
  }
  physics_ = p;
  p->impl().Register(this);
}

void BoxCollider::OnDisabled() {
  if (!physics_) return;
  physics_->impl().Unregister(this);
  // Keeps the destructor from unregistering again.
  physics_ = nullptr;
}

Rigidbody* BoxCollider::attachedRigidbody() const {
  if (!physics_) return nullptr;
  // Box ownership is settled lazily; home_ and homeRec_ may be stale until this runs.
  physics_->impl().Resolve();
  // homeRec_ is untyped; home_ alone says which cast is valid.
  switch (home_) {
    case Home::Body:
      return static_cast<BodyRec*>(homeRec_)->rb;
    case Home::Trigger: {
      auto* t = static_cast<TriggerRec*>(homeRec_);
      return t->owner ? t->owner->rb : nullptr;
    }
    default:
      return nullptr;
  }
}

TW_COMPONENT(BoxCollider) {
  t.Field("center", &BoxCollider::center);
  t.Field("size", &BoxCollider::size);
  t.Field("isTrigger", &BoxCollider::isTrigger);
}

}  // namespace tw
