// Settings of the first ad network, authored on the ads manager's template. The identifiers are
// issued by the network: settings of the build, not constants of the game.
#pragma once

#include <string>

struct ClassAdnet {
  bool IsTest = false;  // use the network's published test identifiers instead
  std::string AppId;
  std::string BannerId;
  std::string InterstitialId;
  std::string InterstitialSplashId;
  std::string RewardedVideoId;
};
