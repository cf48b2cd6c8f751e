// The module's registration list: one line per type or registration step it defines.
#include "ads/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterAdsTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(AdsController);
  TW_REGISTER(AdsControllerAppHooks);
  TW_REGISTER(SO_MoreApps);
}
