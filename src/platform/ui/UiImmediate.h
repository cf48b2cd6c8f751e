// Immediate-mode drawing for code that draws without canvas objects (stat bars): a call made
// during a frame draws once, over every canvas, in that frame's UI pass.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Draw2D.h"

namespace tw {

class World;

class UiImmediate {
 public:
  // `r` in window pixels (top-left origin); `texture` may be null (a plain rectangle) and must
  // stay alive until the frame's UI pass; uv (u0, v0, u1, v1) selects a region. Uses the
  // current World; without a UI service the call does nothing.
  static void DrawTexture(const Rect& r, const Texture* texture, const Color& tint = Color::White(),
                          const Vec4& uv = Vec4(0, 0, 1, 1));
  static void DrawTexture(World& world, const Rect& r, const Texture* texture,
                          const Color& tint = Color::White(), const Vec4& uv = Vec4(0, 0, 1, 1));
};

}  // namespace tw
