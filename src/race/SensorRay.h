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
inline bool CastSensorRay(tw::Component& sensor, float length, tw::RaycastHit* hit) {
  tw::Transform& t = sensor.transform();
  return tw::Physics::Raycast(sensor.world(), t.position(), t.forward(), length, kSensorMask, hit);
}

}  // namespace race
