// The module's registration list: one line per type or registration step it defines.
#include "run/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterRunTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(AutoSteerSimInput);
  TW_REGISTER(ChangeLanes);
  TW_REGISTER(Destroyer);
  TW_REGISTER(GamePlayController);
  TW_REGISTER(ClassLevelPlacement);
  TW_REGISTER(SO_LevelLayout);
  TW_REGISTER(RunSimHooks);
  TW_REGISTER(CarCustomOffset);
  TW_REGISTER(TrafficHeightCorrector);
  TW_REGISTER(trafficCar);
}
