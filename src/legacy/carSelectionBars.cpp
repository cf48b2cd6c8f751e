// The stat bars, drawn with the immediate-mode UI over the screen: an empty bar at full size and
// the full bar clipped to the stat.
#include <algorithm>

#include "legacy/carSelection.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiImmediate.h"

tw::Rect carSelection::BarRect(tw::Vec2 screen, int row) const {
  // A factor of 0 or less would put the bar at infinity: such a bar is not drawn.
  if (widthFactor <= 0 || heightFactor <= 0 || widthScaleFactor <= 0 || heightScaleFactor <= 0) return {};
  return {screen.x / widthFactor, screen.y / heightFactor + row * 2.2f * screen.y / 33.0f,
          screen.x / widthScaleFactor, screen.y / heightScaleFactor};
}

void carSelection::DrawBars() {
  tw::Vec2 screen{1280, 720};
  if (const tw::Renderer* r = world().service<tw::Renderer>())
    screen = r->screenSize();
  else if (const tw::Camera* c = uiCamera.get())
    screen = c->screenSize();
  const float fills[] = {speedBar, handlingBar, brakesBar};
  for (int row = 0; row < 3; ++row) {
    const tw::Rect r = BarRect(screen, row);
    if (r.w <= 0 || r.h <= 0) continue;
    tw::UiImmediate::DrawTexture(world(), r, emptyTex.get());
    // A stat above 100 % fills the bar and no more.
    const float f = std::clamp(fills[row], 0.0f, 1.0f);
    if (f > 0) tw::UiImmediate::DrawTexture(world(), {r.x, r.y, r.w * f, r.h}, fullTex.get(), tw::Color::White(), {0, 0, f, 1});
  }
}

void carSelection::OnLateFrame() {
  if (canRenderGUI) DrawBars();
}
