// Camera matrices and screen/world conversions.
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace tw {


// Registers the camera's settings by name and computes its matrices and pixel conversions.
// Enabling and disabling a camera adds it to and removes it from the world's Renderer. The
// viewport in pixels gives the aspect ratio, which shapes the projection; projection times view
// then serves both directions of conversion between screen and world. Matrices are rebuilt on each
// call, so changes to the fields or transform take effect at once.
TW_REGISTRATION(CameraEnums) {
  RegisterEnumType<CameraClear>("CameraClear",
                                {{"Sky", 0}, {"SolidColor", 1}, {"DepthOnly", 2}, {"Nothing", 3}});
}

TW_COMPONENT(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("depth", &Camera::depth);
  t.Field("rect", &Camera::rect);
  t.Field("cullingMask", &Camera::cullingMask);
}

Camera::~Camera() {
  // Covers a camera destroyed while still registered, so the renderer is not left with a dangling
  // pointer.
  if (renderer_) renderer_->Remove(this);
}

void Camera::OnEnabled() {
  if (renderer_) return;
  if (Renderer* r = world().service<Renderer>()) r->Add(this);
}

void Camera::OnDisabled() {
  if (renderer_) renderer_->Remove(this);
}

Vec2 Camera::screenSize() const {
  if (gameObject() && gameObject()->world())
    if (Renderer* r = gameObject()->world()->service<Renderer>()) return r->screenSize();
  return {1280, 720};
}

// Clamps the edges rather than the size, so a viewport partly off screen is cut, not shifted: x =
// -0.25 with width 0.5 on a 1280-pixel screen gives x 0 and width 320.
Rect Camera::pixelRect() const {
  Vec2 s = screenSize();
  float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
  float x1 = Clamp01(rect.x + rect.z), y1 = Clamp01(rect.y + rect.w);
  return {x0 * s.x, y0 * s.y, std::max(0.0f, x1 - x0) * s.x, std::max(0.0f, y1 - y0) * s.y};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  // An empty viewport yields 1, avoiding a division by zero in the projection.
  return r.h > 0 && r.w > 0 ? r.w / r.h : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = gameObject()->transform();
  // Scale on the camera's object must not squash the view: rotation and position only.
  Mat4 world = glm::mat4_cast(t.rotation());
  world[3] = Vec4(t.position(), 1.0f);
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  const float n = std::max(1e-4f, nearClipPlane);
  // Keeps far beyond near even when the fields are equal or swapped, since both projections divide
  // by f - n.
  const float f = std::max(n + 1e-3f, farClipPlane);
  // The eye space keeps the world's left-handed axes (+z ahead); the left-handed projections
  // map that to GL's clip space (depth -1 near .. 1 far) without any axis flip elsewhere.
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(Clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad, aspect(), n, f);
}

Ray Camera::ScreenPointToRay(const Vec2& px) const {
  Rect r = pixelRect();
  float nx = r.w > 0 ? (px.x - r.x) / r.w * 2.0f - 1.0f : 0.0f;
  // Flips y, because pixels grow downwards and clip space upwards: in a full 1280 x 720 viewport,
  // pixel (0, 0) becomes (-1, 1).
  float ny = r.h > 0 ? 1.0f - (px.y - r.y) / r.h * 2.0f : 0.0f;
  Mat4 inv = glm::inverse(ViewProjectionMatrix());
  // Unprojects the same pixel at near depth (-1) and far depth (1); the ray joins the two points
  // after the divide by w.
  Vec4 a = inv * Vec4(nx, ny, -1, 1), b = inv * Vec4(nx, ny, 1, 1);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  Ray ray;
  ray.origin = pa;
  Vec3 d = pb - pa;
  float len = glm::length(d);
  ray.direction = len > 0 ? d / len : gameObject()->transform().forward();
  return ray;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& w) const {
  Vec4 clip = ViewProjectionMatrix() * Vec4(w, 1.0f);
  Rect r = pixelRect();
  const Transform& t = gameObject()->transform();
  // Measured along the forward axis, not as straight-line distance, which is what
  // ScreenToWorldPoint expects back as z.
  float z = glm::dot(w - t.position(), t.forward());
  float iw = std::fabs(clip.w) > 1e-12f ? 1.0f / clip.w : 0.0f;
  float nx = clip.x * iw, ny = clip.y * iw;
  return {r.x + (nx * 0.5f + 0.5f) * r.w, r.y + (0.5f - ny * 0.5f) * r.h, z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  Ray ray = ScreenPointToRay(Vec2(s.x, s.y));
  const Transform& t = gameObject()->transform();
  // The ray starts on the near plane; walk along it until the distance ahead reaches z.
  float along = glm::dot(ray.direction, t.forward());
  float start = glm::dot(ray.origin - t.position(), t.forward());
  // Off-centre rays must travel further than the depth gained: with start 0.3, z 10 and along 0.5,
  // k is 19.4.
  float k = std::fabs(along) > 1e-6f ? (s.z - start) / along : 0.0f;
  return ray.origin + ray.direction * k;
}

Camera* Camera::main(const World& world) {
  for (GameObject* g : world.FindAllWithTag("MainCamera"))
    if (Camera* c = g->GetComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace tw
