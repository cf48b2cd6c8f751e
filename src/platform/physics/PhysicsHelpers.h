// Private to the physics world's .cpp files: the filter groups that say who may pair with whom,
// and the number and box helpers they share.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/physics/PhysicsInternals.h"

namespace tw {

// Filter groups: who may touch whom. Static and kinematic sides never pair with each other,
// triggers never pair with triggers, and a body without boxes pairs with nothing.
inline constexpr int kDynamic = 1 << 0;
inline constexpr int kKinematic = 1 << 1;
inline constexpr int kStatic = 1 << 2;
inline constexpr int kTriggerStatic = 1 << 3;
inline constexpr int kTriggerOnBody = 1 << 4;
inline constexpr int kNothing = 1 << 5;
inline constexpr int kFrozen = 1 << 6;  // a dynamic body with every axis frozen

inline int MaskFor(int group) {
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

// Smallest half extent of a box; thinner boxes are thickened to it.
inline constexpr float kMinHalfExtent = 1e-4f;

inline bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline Vec3 SanitizeHalf(Vec3 h) {
  for (int i = 0; i < 3; ++i) {
    float v = std::fabs(h[i]);
    h[i] = std::isfinite(v) ? std::max(v, kMinHalfExtent) : 0.5f;
  }
  return h;
}

inline BoxPlacement Sanitized(BoxPlacement p) {
  if (!Finite(p.position)) p.position = Vec3(0, 0, 0);
  if (!Finite(p.rotation)) p.rotation = Quat(1, 0, 0, 0);
  p.halfExtents = SanitizeHalf(p.halfExtents);
  return p;
}

inline btTransform ToBtTransform(const Vec3& p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

template <typename V, typename T>
void EraseValue(V& v, const T& x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace tw
