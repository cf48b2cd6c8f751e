// What the product is called and where it lives, for the store and the ad networks: settings of
// the build, kept in one place. The garage's link buttons read their own copy of the three links
// (the settings asset "Garage/SO_GameLinks"); these are the same addresses.
#pragma once

#include "platform/ads/AdnetClient.h"
#include "platform/ads/VidnetClient.h"

class ProductInfo {
 public:
  static constexpr const char* CompanyName = "Torqway Games";
  static constexpr const char* ProductName = "Torqway";
  static constexpr const char* PackageName = "org.example.torqway";
  static constexpr const char* Version = "0.1.0";
  static constexpr int BundleVersionCode = 1;  // the store's build number
  static constexpr const char* LinkRateUs = "https://torqway.example.org/rate";
  static constexpr const char* LinkMoreGames = "https://torqway.example.org/games";
  static constexpr const char* LinkPrivacyPolicy = "https://torqway.example.org/privacy";

  // The first network's production identifiers.
  static constexpr const char* AdnetAppId = "adnet-app~torqway-0001";
  static constexpr const char* AdnetBannerId = "adnet/torqway/banner";
  static constexpr const char* AdnetInterstitialId = "adnet/torqway/interstitial";
  static constexpr const char* AdnetInterstitialSplashId = "adnet/torqway/splash";
  static constexpr const char* AdnetRewardedVideoId = "adnet/torqway/rewarded";
  // The second network's production game id and rewarded placement.
  static constexpr const char* VidnetAppId = "4400123";
  static constexpr const char* VidnetRewardedZone = "rewardedVideo";

  // The networks' published test identifiers.
  static constexpr const char* TestAdnetAppId = tw::kAdnetTestAppId;
  static constexpr const char* TestAdnetBannerId = tw::kAdnetTestBannerId;
  static constexpr const char* TestAdnetInterstitialId = tw::kAdnetTestInterstitialId;
  static constexpr const char* TestAdnetRewardedVideoId = tw::kAdnetTestRewardedVideoId;
  static constexpr const char* TestVidnetAppId = tw::kVidnetTestGameId;
  static constexpr const char* TestVidnetRewardedZone = "rewardedVideo";
};
