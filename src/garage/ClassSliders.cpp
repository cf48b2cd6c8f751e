// Registers the authored fields of ClassSliders for content loading.
#include "garage/ClassSliders.h"

#include "platform/core/TypeRegistry.h"

TW_RECORD(ClassSliders) {
  t.Field("Speed", &ClassSliders::Speed);
  t.Field("Handling", &ClassSliders::Handling);
  t.Field("Braking", &ClassSliders::Braking);
}
