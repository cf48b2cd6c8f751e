// Images: sprite regions and registration.
#include "platform/ui/Image.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

// Converts the sprite's pixel region to texture coordinates, using the whole texture when the
// texture is absent or either has no size. In a 256x128 texture, the region (64, 32, 64, 32) gives
// (0.25, 0.25, 0.5, 0.5).
Vec4 Image::SpriteUv() const {
  const Texture* t = sprite.get();
  if (!t || t->width <= 0 || t->height <= 0 || spriteRect.z <= 0 || spriteRect.w <= 0)
    return {0, 0, 1, 1};
  const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
  return {spriteRect.x / w, spriteRect.y / h, (spriteRect.x + spriteRect.z) / w,
          (spriteRect.y + spriteRect.w) / h};
}

TW_COMPONENT_BASED(Image, Graphic) {
  t.Field("sprite", &Image::sprite);
  t.Field("spriteRect", &Image::spriteRect);
  t.Field("type", &Image::type);
  t.Field("fillAmount", &Image::fillAmount);
}

TW_REGISTRATION(ImageEnums) {
  RegisterEnumType<ImageType>("ImageType", {{"Simple", 0}, {"Filled", 1}});
}

}  // namespace tw
