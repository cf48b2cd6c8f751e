// Registers the authored fields of ClassUi for content loading.
#include "garage/ClassUi.h"

#include "platform/core/TypeRegistry.h"

TW_RECORD(ClassUi) {
  t.Field("ClsPanels", &ClassUi::ClsPanels);
  t.Field("ClsButtons", &ClassUi::ClsButtons);
  t.Field("ClsSliders", &ClassUi::ClsSliders);
  t.Field("ClsTexts", &ClassUi::ClsTexts);
  t.Field("ClsOtherUi", &ClassUi::ClsOtherUi);
}
