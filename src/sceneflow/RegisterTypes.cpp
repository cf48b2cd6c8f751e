// The module's registration list: one line per type or registration step it defines.
#include "sceneflow/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterSceneflowTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(LoadingSpin);
  TW_REGISTER(MenuBackButonHandler);
  TW_REGISTER(SceneLoader);
  TW_REGISTER(SpalshScreen);
  TW_REGISTER(TestAds);
  TW_REGISTER(UiLoading);
  TW_REGISTER(UiLoadingSimHooks);
}
