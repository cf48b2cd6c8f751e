// A canvas image: a texture (or a region of one) tinted by a colour, optionally filled from the
// left up to a fraction (progress bars, stat bars).
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"
#include "platform/ui/Graphic.h"

namespace tw {

enum class ImageType { Simple, Filled };

class Image : public Graphic {
 public:
  Ref<Texture> sprite;  // none: a plain colour rectangle
  // Region of the texture in its pixels (x, y from the top-left, width, height); a zero width
  // or height means the whole texture.
  Vec4 spriteRect{0, 0, 0, 0};
  ImageType type = ImageType::Simple;
  float fillAmount = 1;  // Filled: 0..1 of the width shown, from the left

  // Texture coordinates (u0, v0, u1, v1) of the sprite region; v grows downward.
  Vec4 SpriteUv() const;
};

}  // namespace tw
