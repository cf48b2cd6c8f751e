// The module's registration list: one line per type or registration step it defines.
#include "ads/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterAdsTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(AdsEnums);
  TW_REGISTER(ClassAdnet);
  TW_REGISTER(ClassVidnet);
  TW_REGISTER(AdsManager);
  TW_REGISTER(AdsManagerSimHooks);
  TW_REGISTER(AdHandlerEnums);
  TW_REGISTER(AdHandler);
  TW_REGISTER(AffectedByBanner);
  TW_REGISTER(InterstitialPacing);
  TW_REGISTER(AdsController);
  TW_REGISTER(AdsControllerAppHooks);
  TW_REGISTER(SO_MoreApps);
}
