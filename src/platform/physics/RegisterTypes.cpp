// The module's registration list: one line per type or registration step it defines.
#include "platform/physics/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

void RegisterPhysicsTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(BoxCollider);
  TW_REGISTER(Rigidbody);
}

}  // namespace tw
