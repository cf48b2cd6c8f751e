// Axis-aligned boxes, rays and view frustums in scene units, used for visibility and picking.
// The frustum test is plain CPU math so the headless renderer decides visibility the same way.
#pragma once

#include "platform/core/Math.h"

namespace tw {

// An axis-aligned box: centre and half-size (scene units).
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};

  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) {
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
  }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  void Encapsulate(const Vec3& p);
  void Encapsulate(const Bounds& b);
  bool Contains(const Vec3& p) const;
  // The box that holds this box after `m` (a local-to-world matrix) is applied.
  Bounds Transformed(const Mat4& m) const;
};

// A half-line: origin and unit direction, world space.
struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Six planes (normal points inside) taken from a view-projection matrix.
class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const Mat4& viewProjection);
  bool Intersects(const Bounds& b) const;
  bool Contains(const Vec3& p) const;

 private:
  Vec4 planes_[6]{};
};

}  // namespace tw
