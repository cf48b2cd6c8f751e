// The camera's half height for the window's shape, once a frame.
#include "legacy/UiCameraFit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

// Recomputes the camera's orthographic half height from the window size, at creation and every
// frame.
TW_COMPONENT(UiCameraFit) { t.Field("shortSide", &UiCameraFit::shortSide).Range(0.01, 100000); }

void UiCameraFit::OnCreated() { Fit(); }
void UiCameraFit::OnFrame() { Fit(); }

void UiCameraFit::Fit() {
  tw::Camera* camera = gameObject()->GetComponent<tw::Camera>();
  if (!camera) return;
  const tw::Vec2 s = camera->screenSize();
  const float shorter = std::min(s.x, s.y);
  if (shorter <= 0) return;
  // With shortSide 10, a 1920 by 1080 window gives 5, and 1080 by 1920 gives about 8.89, which is
  // 5 across the half width.
  camera->orthographicSize = shortSide * 0.5f * s.y / shorter;
}
