// A rigid body on a scene object: mass, gravity, kinematic flag, drag, per-axis constraints,
// velocity and pose. Its object's box colliders (and those of children without a body of their
// own) make its shape. Simulated by the World's PhysicsWorld (see Physics.h).
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tw {

class PhysicsWorld;
struct BodyRec;

// Per-axis locks, as a bit mask. Frozen position axes keep the body's coordinate on that world
// axis (velocity along it is held at 0, contacts cannot push it); frozen rotation axes stop
// turning about that world axis. Content names any combination, written position flags first:
// "None", "FreezePositionY", "FreezeRotation", "FreezePositionY|FreezeRotation", "FreezeAll"...
// (a full group of three is written FreezePosition / FreezeRotation), or gives the integer.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezePosition = (1 << 0) | (1 << 1) | (1 << 2),
  FreezeRotation = (1 << 3) | (1 << 4) | (1 << 5),
  FreezeAll = (1 << 6) - 1,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                           static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

// The authored fields may be written directly; such writes take effect at the next physics
// step. The Set... methods apply at once. The centre of mass is the object's origin.
// While the object is inactive or the component disabled the body is out of the physics world;
// velocities set meanwhile are kept and applied when it comes back.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // ---- authored
  float mass = 1.0f;  // kg; a value that is not positive and finite is reported and 1 used
  bool useGravity = true;
  bool isKinematic = false;  // moved only by game code; pushes dynamic bodies when moved with Move*
  float drag = 0.0f;  // per second: each step the velocity is scaled by max(0, 1 - drag * step)
  float angularDrag = 0.0f;  // the same for the angular velocity
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  void SetMass(float kg);
  void SetUseGravity(bool on);
  void SetKinematic(bool on);
  void SetDrag(float perSecond);
  void SetAngularDrag(float perSecond);
  void SetConstraints(RigidbodyConstraints c);

  // Linear velocity, scene units per second, world axes. Components along frozen position axes
  // are dropped. A dynamic body whose velocity is set before a step moves by exactly
  // velocity × step in it when nothing touches it and gravity is off (or its y is frozen).
  // Ignored by kinematic bodies (they move only where game code puts them).
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  // Angular velocity, degrees per second about the world axes (the sense of QuatAngleAxis).
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& degreesPerSecond);

  // The body's pose in the world. The setters move the body and the object's transform at once
  // (a teleport: no velocity change, nothing swept). Changes made to the transform by game code
  // are picked up at the start of the next physics step, the same way.
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  // Moves to the pose during the next physics step. A kinematic body travels there with the
  // matching velocity, pushing dynamic bodies in its way; a dynamic body is placed there at the
  // start of the step. Outside a physics world the transform is set at once.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  // Resting bodies fall asleep (they stop being simulated until something touches or moves them).
  bool IsSleeping() const;
  void WakeUp();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct PhysicsInternals;
  std::uint64_t serial_;             // creation order; orders notifications
  PhysicsWorld* physics_ = nullptr;  // set while registered with a physics world (not owned)
  BodyRec* rec_ = nullptr;           // the simulated body, owned by the physics world
  bool registered_ = false;
  Vec3 pendingVelocity_{0, 0, 0};
  Vec3 pendingAngular_{0, 0, 0};  // degrees per second
};

}  // namespace tw
