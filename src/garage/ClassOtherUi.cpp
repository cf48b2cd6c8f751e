// Registers the authored fields of ClassOtherUi for content loading.
#include "garage/ClassOtherUi.h"

#include "platform/core/TypeRegistry.h"

TW_RECORD(ClassOtherUi) {
  t.Field("PriceTag", &ClassOtherUi::PriceTag);
  t.Field("ParentPaints", &ClassOtherUi::ParentPaints);
}
