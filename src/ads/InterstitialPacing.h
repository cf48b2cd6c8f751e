// The pace of interstitials between runs: on a button of the run's tally, it counts the runs that
// reached the tally and, when the button is clicked once enough runs have been played since the
// last interstitial was asked for, switches on the ad trigger (an AdHandler that asks for an
// interstitial when enabled). Each run is counted once, so no two interstitials come without a
// run played between them.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/UiPointerHandler.h"
#include "shared/AdsManagerState.h"

class InterstitialPacing : public tw::Component, public tw::UiPointerHandler {
 public:
  int RunsPerInterstitial = 3;     // authored: runs played for each interstitial
  tw::Ref<tw::GameObject> AdTrigger;  // authored: switched on (from off) to ask for the ad

  // Runs that reached a tally since an interstitial was last asked for (class-wide).
  static inline int& runsSinceInterstitial = shared::InterstitialPacing.runsSinceInterstitial;

  // The tally came up: one more run played (once for this tally).
  void OnEnabled() override;
  void OnPointerClick(const tw::UiPointerEvent& e) override;
  // The button was clicked (also `sim` press events).
  void Click();

 private:
  bool counted_ = false;
};
