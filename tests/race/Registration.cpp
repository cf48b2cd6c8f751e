// The types of the modules this test program links, registered before any test runs.
#include "environment/RegisterTypes.h"
#include "hud/RegisterTypes.h"
#include "platform/app/PlatformTypes.h"
#include "race/RegisterTypes.h"
#include "run/RegisterTypes.h"
#include "state/RegisterTypes.h"
#include "vehicle/RegisterTypes.h"

[[maybe_unused]] static const bool kTypesRegistered = [] {
  tw::RegisterPlatformTypes();
  RegisterStateTypes();
  RegisterVehicleTypes();
  RegisterEnvironmentTypes();
  RegisterHudTypes();
  RegisterRunTypes();
  RegisterRaceTypes();
  return true;
}();
