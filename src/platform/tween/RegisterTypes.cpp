// The module's registration list: one line per type or registration step it defines.
#include "platform/tween/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

void RegisterTweenTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(EaseEnum);
}

}  // namespace tw
