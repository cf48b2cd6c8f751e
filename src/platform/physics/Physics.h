// The physics world of a World (a service holding the simulation) and the ray-cast queries.
// Install it once per World with InstallPhysics; the simulation library stays behind it.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace tw {

class World;
class GameObject;
class BoxCollider;
class Rigidbody;

// Every layer: bit (1 << layer) of a mask stands for the objects of that layer (0 to 31).
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Whether ray casts see trigger boxes. By default they do not: sensors and taps look for
// solid things, and a finish-line trigger must not read as a car ahead.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Vec3 point{0, 0, 0};               // where the ray meets the box, world, scene units
  Vec3 normal{0, 0, 0};              // unit surface normal at the point, world
  float distance = 0.0f;             // from the ray's origin, scene units
  GameObject* gameObject = nullptr;  // the hit box's object (not owned)
  BoxCollider* collider = nullptr;   // the hit box (not owned)
  Rigidbody* rigidbody = nullptr;    // the body the box belongs to; nullptr for a static box
};

// Per-World simulation. Each physics step (Stage::PhysicsWorld, after the physics-step hooks):
//  1. bodies, boxes and triggers added, removed or re-parented since the last step are sorted
//     out; transforms that game code changed are pushed to the bodies and static boxes;
//  2. the world advances one fixed step of World::time().fixedDeltaTime;
//  3. body poses are written back to their objects' transforms;
//  4. contact-begin notifications (OnContactBegin), then trigger-enter notifications
//     (OnTriggerEnter), ordered by the creation order of the bodies and boxes involved.
// Notification rule: for each side of a new touching pair, every active and enabled component
// of the object owning that side's body (or of the static box's object) hears it, and so does
// the touching box's own object when it is a different (child) object. `other` is the other
// side's touching box's object, so a tag test reads the tag of the box that was hit. A pair is
// reported once until it separates; pairs are counted per body (a compound counts as one).
// Two static or kinematic sides never make a pair; two triggers never do either. A dynamic
// body with every axis frozen (traffic moved by its transform) pairs like any dynamic body.
// Collision::relativeVelocity is the hearer's body velocity minus the other's, before the step;
// Collision::normal points from the other side toward the hearer. Boxes are frictionless and
// do not bounce: motion comes from game code, contacts only block.
// Objects destroyed or deactivated by an earlier handler are skipped; deactivated bodies and
// boxes leave the simulation at once and come back, as new pairs, when re-activated. Objects
// destroyed with World::Destroy stay until the end of the frame, like everything else.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Scene units per second squared; (0, -9.81, 0) by default.
  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  // One physics step of `seconds` (called by the stage handler; tests may call it directly).
  void Step(float seconds);

  // What is being simulated (for tests and diagnostics).
  int bodyCount() const;
  int staticBoxCount() const;
  int triggerCount() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Creates the World's physics world and hooks it into Stage::PhysicsWorld. Calling it again
// returns the existing one. Rigidbodies and boxes do nothing in a World without one.
PhysicsWorld& InstallPhysics(World& world);
// The World's physics world, or nullptr when none was installed.
PhysicsWorld* FindPhysics(const World& world);

namespace Physics {

// Longest ray cast; longer (or infinite) maximum distances are cut to it.
inline constexpr float kMaxRayDistance = 100000.0f;

// The nearest box hit by the ray within maxDistance whose object's layer is in layerMask.
// `direction` need not be unit length. Fills *out when given and something is hit. Boxes are
// seen where the last physics step (or a Rigidbody setter) left them. A ray starting inside a
// box does not hit that box. False for a zero or non-finite ray, a negative distance, or a World
// without physics.
bool Raycast(World& world, const Vec3& origin, const Vec3& direction,
             float maxDistance = std::numeric_limits<float>::infinity(),
             std::uint32_t layerMask = kAllLayers, RaycastHit* out = nullptr,
             QueryTriggers triggers = QueryTriggers::Ignore);

// The same on a physics world already looked up: for callers that cast many rays a step (it
// saves finding the World's physics world each time). The physics world lives as long as its
// World.
bool Raycast(PhysicsWorld& physics, const Vec3& origin, const Vec3& direction,
             float maxDistance = std::numeric_limits<float>::infinity(),
             std::uint32_t layerMask = kAllLayers, RaycastHit* out = nullptr,
             QueryTriggers triggers = QueryTriggers::Ignore);

// Every box hit, nearest first (ties in creation order). Writes into `out` (cleared first) and
// returns the count; the vector's storage is reused, so repeated casts need not allocate.
int RaycastAll(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
               std::uint32_t layerMask, std::vector<RaycastHit>& out,
               QueryTriggers triggers = QueryTriggers::Ignore);
std::vector<RaycastHit> RaycastAll(World& world, const Vec3& origin, const Vec3& direction,
                                   float maxDistance = std::numeric_limits<float>::infinity(),
                                   std::uint32_t layerMask = kAllLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore);

}  // namespace Physics
}  // namespace tw
