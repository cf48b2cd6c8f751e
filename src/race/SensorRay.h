// The ray the opponents' sensors cast: from the sensor along its own forward axis, seeing every
// layer but the one kept for objects the sensors must ignore.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace race {

// Objects on this layer are invisible to the sensors.
inline constexpr int kSensorIgnoredLayer = 8;
inline constexpr std::uint32_t kSensorMask = ~(1u << kSensorIgnoredLayer);

// The nearest box the sensor's ray meets within `length` scene units (trigger boxes are not seen).
// `physics` is the sensor's World's physics world, looked up once (null: nothing is hit).
inline bool CastSensorRay(tw::Component& sensor, tw::PhysicsWorld*& physics, float length,
                          tw::RaycastHit* hit) {
  if (!physics) physics = tw::FindPhysics(sensor.world());
  if (!physics) return false;
  // From the parent's place in the world (the car's, worked out once a step): the car moves
  // every step, and the sensor's own world matrix would be built anew for each of its rays.
  const tw::Transform& t = sensor.transform();
  const tw::Transform* parent = t.parent();
  const tw::Quat rotation = parent ? parent->rotation() * t.localRotation() : t.localRotation();
  return tw::Physics::Raycast(*physics, t.position(), rotation * tw::kForward, length, kSensorMask,
                              hit);
}

}  // namespace race
