// Holds a 3D menu object at a point of the window seen by a menu camera: a fraction of the window
// from its top-left corner, then an offset in scene units along the camera's right, up and forward
// axes (forward: the distance from the camera). It follows the window's size and the camera's view.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tw {
class Camera;
}

class ScreenAnchor : public tw::Component {
 public:
  tw::Ref<tw::Camera> uiCamera;
  tw::Vec2 anchor{0.5f, 0.5f};  // 0..1 across and down the window
  tw::Vec3 offset{0, 0, 10};    // scene units: right, up, ahead of the camera

  void OnEnabled() override;
  void OnFrame() override;
  // Places the object now.
  void Place();

 private:
  tw::Vec2 placedScreen_{-1, -1};
  float placedSize_ = -1;
};
