// The types of the modules this test program links, registered before any test runs.
#include "garage/RegisterTypes.h"
#include "hud/RegisterTypes.h"
#include "platform/app/PlatformTypes.h"
#include "sceneflow/RegisterTypes.h"
#include "state/RegisterTypes.h"
#include "vehicle/RegisterTypes.h"

[[maybe_unused]] static const bool kTypesRegistered = [] {
  tw::RegisterPlatformTypes();
  RegisterStateTypes();
  RegisterVehicleTypes();
  RegisterHudTypes();
  RegisterSceneflowTypes();
  RegisterGarageTypes();
  return true;
}();
