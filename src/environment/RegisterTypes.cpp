// The module's registration list: one line per type or registration step it defines.
#include "environment/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterEnvironmentTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(LightChange);
  TW_REGISTER(LightChangeMenu);
  TW_REGISTER(VegetationCorrector);
  TW_REGISTER(Visibility);
  TW_REGISTER(Rotate);
  TW_REGISTER(BladeRot);
  TW_REGISTER(DirRot);
  TW_REGISTER(ShowcaseMovement);
  TW_REGISTER(takeScreenShot);
  TW_REGISTER(DemoBehaviour);
  TW_REGISTER(ScManager);
}
