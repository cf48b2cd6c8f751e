// The module's registration list: one line per type or registration step it defines.
#include "state/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterStateTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(Immortality);
  TW_REGISTER(MainManager);
  TW_REGISTER(SO_MainManager);
  TW_REGISTER(ClassColors);
  TW_REGISTER(SO_Colors);
  TW_REGISTER(ClassWheels);
  TW_REGISTER(SO_Wheels);
  TW_REGISTER(ClassCars);
  TW_REGISTER(SO_PlayerVehicles);
  TW_REGISTER(StateAppHooks);
}
