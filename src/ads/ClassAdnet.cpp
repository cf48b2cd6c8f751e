// The first network's settings record, for content.
#include "ads/ClassAdnet.h"

#include "platform/core/TypeRegistry.h"

// Registers the first network's settings by field name, so that content can fill them in before
// the manager requests its ads.
TW_RECORD(ClassAdnet) {
  t.Field("IsTest", &ClassAdnet::IsTest);
  t.Field("AppId", &ClassAdnet::AppId);
  t.Field("BannerId", &ClassAdnet::BannerId);
  t.Field("InterstitialId", &ClassAdnet::InterstitialId);
  t.Field("InterstitialSplashId", &ClassAdnet::InterstitialSplashId);
  t.Field("RewardedVideoId", &ClassAdnet::RewardedVideoId);
}
