// Registration of the drawn-element base fields.
#include "platform/ui/Graphic.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

TW_COMPONENT(Graphic) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace tw
