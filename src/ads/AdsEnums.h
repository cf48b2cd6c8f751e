// The advertising enumerations shared by the ads manager and the scene components that use it.
#pragma once

enum class AdNetworks { None = 0, Adnet = 1, Vidnet = 2 };
enum class AdTypes { None = 0, Banner = 1, Interstitial = 2, InterstitialSplash = 3, Rewarded = 4 };
enum class BannerTypes { None = 0, Adaptive = 1, Smart = 2, Simple = 3 };
enum class BannerActions { None = 0, Show = 1, Hide = 2, Destroy = 3 };
enum class BannerPositions {
  None = 0,
  Top = 1,
  Bottom = 2,
  TopLeft = 3,
  TopRight = 4,
  BottomLeft = 5,
  BottomRight = 6,
  Center = 7,
};
// How a rewarded video ended.
enum class AdShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// Names of the values, as content writes them and the logs and summaries show them.
const char* AdNetworksName(AdNetworks v);
const char* BannerTypesName(BannerTypes v);
const char* BannerPositionsName(BannerPositions v);
