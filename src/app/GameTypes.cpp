// The one list of every module's registration, lowest module first.
#include "app/GameTypes.h"

#include "ads/RegisterTypes.h"
#include "environment/RegisterTypes.h"
#include "garage/RegisterTypes.h"
#include "hud/RegisterTypes.h"
#include "legacy/RegisterTypes.h"
#include "platform/app/PlatformTypes.h"
#include "race/RegisterTypes.h"
#include "run/RegisterTypes.h"
#include "sceneflow/RegisterTypes.h"
#include "state/RegisterTypes.h"
#include "vehicle/RegisterTypes.h"

// Runs the platform's registration first, then each game module's in a fixed order. main calls it
// before the engine starts. The ads and environment steps return at once on a repeated call, so
// they register their types once.
void RegisterGameTypes() {
  tw::RegisterPlatformTypes();
  RegisterStateTypes();
  RegisterVehicleTypes();
  RegisterEnvironmentTypes();
  RegisterHudTypes();
  RegisterRunTypes();
  RegisterRaceTypes();
  RegisterSceneflowTypes();
  RegisterGarageTypes();
  RegisterAdsTypes();
  RegisterLegacyTypes();
}
