// The developer coin key: Left Ctrl + Left Shift + R sets the legacy garage's coin balance
// ("TotalCoins") to 10 000 000.
#pragma once

#include "platform/core/Component.h"

class ScManager : public tw::Component {
 public:
  static constexpr int kCoinsGiven = 10000000;

  void OnFrame() override;
  // What the key does.
  void GiveCoins();
};
