// The anchor's placement: again whenever the window or the camera's view changes.
#include "legacy/ScreenAnchor.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

// Places the object when it is enabled, then again only when the window size or orthographicSize
// differs from the last placement; a camera that merely moves does not trigger it.
TW_COMPONENT(ScreenAnchor) {
  t.Field("uiCamera", &ScreenAnchor::uiCamera);
  t.Field("anchor", &ScreenAnchor::anchor);
  t.Field("offset", &ScreenAnchor::offset);
}

void ScreenAnchor::OnEnabled() { Place(); }

void ScreenAnchor::OnFrame() {
  const tw::Camera* camera = uiCamera.get();
  if (!camera) return;
  if (camera->screenSize() != placedScreen_ || camera->orthographicSize != placedSize_) Place();
}

void ScreenAnchor::Place() {
  const tw::Camera* camera = uiCamera.get();
  if (!camera) return;
  const tw::Vec2 s = camera->screenSize();
  placedScreen_ = s;
  placedSize_ = camera->orthographicSize;
  const tw::Transform& eye = camera->transform();
  // In a 1920 by 1080 window, anchor (0.5, 0.25) gives pixel (960, 270), offset.z ahead of the
  // camera.
  const tw::Vec3 at = camera->ScreenToWorldPoint({anchor.x * s.x, anchor.y * s.y, offset.z});
  transform().SetPosition(at + eye.right() * offset.x + eye.up() * offset.y);
}
