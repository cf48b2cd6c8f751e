// The module's registration list: one line per type or registration step it defines.
#include "platform/ads/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

void RegisterAdClientTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(AdClientEnums);
  TW_REGISTER(AdSandboxSettings);
  TW_REGISTER(AdClientSettings);
}

}  // namespace tw
