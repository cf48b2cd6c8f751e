// The module's registration list: one line per type or registration step it defines.
#include "vehicle/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterVehicleTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(AccelerationIndicator);
  TW_REGISTER(Buttons_Br_Acc);
  TW_REGISTER(ControlTypesEnum);
  TW_REGISTER(CarController);
  TW_REGISTER(CarSimHooks);
  TW_REGISTER(SoundController);
  TW_REGISTER(TailLight);
  TW_REGISTER(TiltTuto);
  TW_REGISTER(ClassCameraMode);
  TW_REGISTER(carCamera);
  TW_REGISTER(wheelSetsScript);
}
