// A camera: where the scene is seen from and how (field of view, clip planes, clear mode,
// viewport, order). Also the conversions between screen pixels and the world.
// Screen pixels have (0, 0) at the top-left of the window and y growing downwards, like Draw2D
// and the pointer positions of the input module.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Draw2D.h"

namespace tw {

class World;

enum class CameraClear {
  Sky,         // the scene's sky gradient (RenderSettings), else backgroundColor
  SolidColor,  // backgroundColor
  DepthOnly,   // keeps what earlier cameras drew
  Nothing,
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;   // vertical, degrees
  float nearClipPlane = 0.3f;  // scene units
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in scene units, when orthographic
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0;        // cameras draw in increasing depth; equal depths in creation order
  Vec4 rect{0, 0, 1, 1};  // viewport as fractions of the screen: x, y (from the top-left), w, h
  int cullingMask = -1;   // bit per layer; objects on layers whose bit is clear are not drawn

  // Size in pixels of the screen this camera draws on (the World's renderer, else 1280 x 720).
  Vec2 screenSize() const;
  // The viewport in pixels (top-left origin).
  Rect pixelRect() const;
  float aspect() const;

  // The world-to-eye transform (eye: x right, y up, +z ahead, like the world).
  Mat4 ViewMatrix() const;
  // Eye to clip space. The only place where the world's left-handed convention meets the GPU's.
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // A ray from the near plane through a screen pixel, world space (unit direction).
  Ray ScreenPointToRay(const Vec2& screenPixel) const;
  // Screen pixel (x, y) of a world point, with z its distance ahead of the camera in scene
  // units (negative when behind).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The world point at screen pixel (x, y) and distance z ahead of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

  // The first enabled camera tagged "MainCamera", else null.
  static Camera* main(const World& world);

  ~Camera() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class Renderer;
  class Renderer* renderer_ = nullptr;
  int slot_ = -1;
};

}  // namespace tw
