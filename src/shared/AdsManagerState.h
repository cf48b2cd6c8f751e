// Class-wide state of the ads manager: the live manager, and the two process-wide switches
// (quitting, network initialisation begun). Also the run count of the interstitial pacing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace shared {

struct AdsManagerState {
  tw::Ref<tw::Component> instance;     // the live AdsManager, or none
  bool isApplicationQuitting = false;  // set once the application starts quitting
  bool isInitialized = false;          // set when network initialisation has begun; never cleared
};
inline AdsManagerState AdsManager;

struct InterstitialPacingState {
  int runsSinceInterstitial = 0;  // runs that reached the tally since an interstitial was asked for
};
inline InterstitialPacingState InterstitialPacing;

}  // namespace shared
