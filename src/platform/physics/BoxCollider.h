// An axis-aligned box in its object's local space, the shape physics, contacts, triggers and
// ray casts use. Part of the nearest body up the hierarchy, or static when there is none.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tw {

class PhysicsWorld;
class Rigidbody;

// Ownership rule: the box belongs to the Rigidbody on its own object, else to the nearest
// ancestor's Rigidbody (all boxes of a body, on its object and on children without a body of
// their own, make one compound shape); with no Rigidbody up the hierarchy it is static.
// A trigger box (isTrigger) never blocks anything; it reports objects entering it instead.
class BoxCollider : public Component {
 public:
  BoxCollider();
  ~BoxCollider() override;

  // ---- authored
  Vec3 center{0, 0, 0};  // local, scene units; scaled with the object like any local point
  Vec3 size{1, 1, 1};    // local edge lengths, scaled by the object's scale (sign ignored)
  bool isTrigger = false;

  // The body this box is part of (or the body a trigger moves with); nullptr when static.
  Rigidbody* attachedRigidbody() const;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct PhysicsInternals;
  std::uint64_t serial_;             // creation order; orders notifications
  PhysicsWorld* physics_ = nullptr;  // set while registered (not owned)
  bool registered_ = false;
  // Where the box currently lives, kept by the physics world.
  enum class Home : std::uint8_t { None, Body, Static, Trigger };
  Home home_ = Home::None;
  void* homeRec_ = nullptr;  // BodyRec / StaticRec / TriggerRec, owned by the physics world
};

}  // namespace tw
