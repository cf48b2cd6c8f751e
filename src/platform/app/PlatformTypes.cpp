// The engine modules' registration lists, called in one place.
#include "platform/app/PlatformTypes.h"

#include "platform/ads/RegisterTypes.h"
#include "platform/app/RegisterTypes.h"
#include "platform/audio/RegisterTypes.h"
#include "platform/physics/RegisterTypes.h"
#include "platform/render/RegisterTypes.h"
#include "platform/tween/RegisterTypes.h"
#include "platform/ui/RegisterTypes.h"

namespace tw {

// Runs the engine modules' registration functions one after another in a fixed order, from physics
// to the app module, whose own list ignores a repeated call.
void RegisterPlatformTypes() {
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterTweenTypes();
  RegisterAdClientTypes();
  RegisterAppTypes();
}

}  // namespace tw
