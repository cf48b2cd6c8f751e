// Box, ray and frustum math for culling and picking.
#include "platform/render/Bounds.h"

namespace tw {

void Bounds::Encapsulate(const Vec3& p) {
  Vec3 mn = glm::min(min(), p), mx = glm::max(max(), p);
  *this = FromMinMax(mn, mx);
}

void Bounds::Encapsulate(const Bounds& b) {
  Vec3 mn = glm::min(min(), b.min()), mx = glm::max(max(), b.max());
  *this = FromMinMax(mn, mx);
}

bool Bounds::Contains(const Vec3& p) const {
  Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
  Bounds out;
  out.center = Vec3(m * Vec4(center, 1.0f));
  // Each world half-size is the sum of the absolute projections of the local half-sizes.
  for (int r = 0; r < 3; ++r)
    out.extents[r] = std::fabs(m[0][r]) * extents.x + std::fabs(m[1][r]) * extents.y +
                     std::fabs(m[2][r]) * extents.z;
  return out;
}

Frustum::Frustum(const Mat4& vp) {
  // Rows of the matrix combined pairwise give the clip planes (left, right, bottom, top, near,
  // far).
  auto row = [&](int r) { return Vec4(vp[0][r], vp[1][r], vp[2][r], vp[3][r]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  planes_[0] = r3 + r0;
  planes_[1] = r3 - r0;
  planes_[2] = r3 + r1;
  planes_[3] = r3 - r1;
  planes_[4] = r3 + r2;
  planes_[5] = r3 - r2;
  for (Vec4& p : planes_) {
    float len = glm::length(Vec3(p));
    if (len > 0) p /= len;
  }
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const Vec4& p : planes_) {
    Vec3 n(p);
    float r =
        b.extents.x * std::fabs(n.x) + b.extents.y * std::fabs(n.y) + b.extents.z * std::fabs(n.z);
    if (glm::dot(n, b.center) + p.w < -r) return false;
  }
  return true;
}

bool Frustum::Contains(const Vec3& pt) const {
  for (const Vec4& p : planes_)
    if (glm::dot(Vec3(p), pt) + p.w < 0) return false;
  return true;
}

}  // namespace tw
