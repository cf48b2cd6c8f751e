// The colour of the drawn components as tweens see it: canvas images and texts, 3D texts, and a
// canvas group's alpha (which fades everything below it).
#include "platform/core/TypeRegistry.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/ColorAccess.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace tw {

TW_REGISTRATION(ComponentColors) {
  ColorAccessors::Register<Graphic>([](const Graphic& g) { return g.color; },
                                    [](Graphic& g, const Color& c) { g.color = c; });
  ColorAccessors::Register<TextMesh>([](const TextMesh& t) { return t.color; },
                                     [](TextMesh& t, const Color& c) { t.color = c; });
  ColorAccessors::Register<CanvasGroup>(
      [](const CanvasGroup& g) { return Color(1, 1, 1, g.alpha); },
      [](CanvasGroup& g, const Color& c) { g.alpha = c.a; });
}

}  // namespace tw
