// Class-wide state of the legacy garage's coin counter: a notification for code below the garage
// that sets the stored coin balance behind the counter's back (the developer coin key), so the
// counter reads the store again.
#pragma once

#include "platform/core/Events.h"

namespace shared {

struct TotalCoinsState {
  tw::Event coinsChanged;  // raised after "TotalCoins" was written outside the counter
};
inline TotalCoinsState TotalCoins;

}  // namespace shared
