// The module's registration list: one line per type or registration step it defines.
#include "platform/app/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

void RegisterAppTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(ComponentColors);
  TW_REGISTER(ShowcaseDriver);
}

}  // namespace tw
