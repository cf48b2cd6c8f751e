// Immediate-mode texture drawing, queued on the World's UI service.
#include "platform/ui/UiImmediate.h"

#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace tw {

// Passes a texture request on to the UI service's queue, the overload without a World first
// looking up the current one; if either is absent, the request is dropped.
void UiImmediate::DrawTexture(const Rect& r, const Texture* texture, const Color& tint,
                              const Vec4& uv) {
  if (World* w = World::Current()) DrawTexture(*w, r, texture, tint, uv);
}

void UiImmediate::DrawTexture(World& world, const Rect& r, const Texture* texture,
                              const Color& tint, const Vec4& uv) {
  if (UiSystem* ui = world.service<UiSystem>()) ui->QueueTexture(r, texture, tint, uv);
}

}  // namespace tw
