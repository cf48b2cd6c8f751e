// Registers the show/hide lists so content can author them on any component.
#include "garage/ClassEnableDisableGos.h"

#include "platform/core/TypeRegistry.h"

TW_RECORD(ClassEnableDisableGos) {
  t.Field("EnableGos", &ClassEnableDisableGos::EnableGos);
  t.Field("DisableGos", &ClassEnableDisableGos::DisableGos);
}
