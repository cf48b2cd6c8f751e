// Euler conversions and scalar helpers; the rotation convention is fixed here and nowhere else.
#include "platform/core/Math.h"

namespace tw {

Quat QuatAngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat QuatFromEuler(const Vec3& e) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  return QuatAngleAxis(e.y, kUp) * QuatAngleAxis(e.x, kRight) * QuatAngleAxis(e.z, kForward);
}

static float Wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 EulerFromQuat(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix M = Ry * Rx * Rz. Its entries (row r, column c):
  //   M[1][2] = -sin x, M[0][2] = cos x sin y, M[2][2] = cos x cos y,
  //   M[1][0] = cos x sin z, M[1][1] = cos x cos z.
  glm::mat3 m = glm::mat3_cast(q);  // column-major: m[c][r]
  auto at = [&](int r, int c) { return m[c][r]; };
  float sx = -at(1, 2);
  sx = Clamp(sx, -1.0f, 1.0f);
  float x, y, z;
  if (std::fabs(sx) < 0.9999995f) {
    x = std::asin(sx);
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: y and z turn about the same axis; put it all in y.
    x = sx > 0 ? kPi / 2 : -kPi / 2;
    z = 0;
    // With cos x = 0 the first column is (cos(y -+ z), 0, -sin(y -+ z)); z = 0 leaves y.
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  Vec3 r{Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
  // Snap values that are 360 minus rounding noise back to 0 so reads stay in [0, 360).
  for (int i = 0; i < 3; ++i)
    if (r[i] > 359.9999f) r[i] = 0.0f;
  return r;
}

Quat QuatLookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = glm::normalize(forward);
  if (glm::length(forward) < 1e-9f) return Quat(1, 0, 0, 0);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: images of +x, +y, +z
  return glm::normalize(glm::quat_cast(m));
}

Quat QuatSlerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float QuatAngle(const Quat& a, const Quat& b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::min(d, 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = (out - original) / std::max(dt, 1e-9f);
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
  Vec3 r;
  for (int i = 0; i < 3; ++i) r[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, dt, maxSpeed);
  return r;
}

}  // namespace tw
