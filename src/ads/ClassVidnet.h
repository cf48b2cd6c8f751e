// Settings of the second ad network, authored on the ads manager's template.
#pragma once

#include <string>

struct ClassVidnet {
  bool IsTest = false;                     // run the network in test mode
  std::string AppId;                       // the game id issued by the network (decimal digits)
  std::string RewardedZone = "rewardedVideo";  // placement id of the rewarded video
};
