// Interstitials between runs: the run count and the trigger.
#include "ads/InterstitialPacing.h"

#include "platform/core/TypeRegistry.h"

// Counts runs as tallies are enabled and lets a click start an interstitial once enough have
// passed.
TW_COMPONENT(InterstitialPacing) {
  t.Field("RunsPerInterstitial", &InterstitialPacing::RunsPerInterstitial).Range(1, 1000);
  t.Field("AdTrigger", &InterstitialPacing::AdTrigger);
  t.Method("Click", &InterstitialPacing::Click);
}

void InterstitialPacing::OnEnabled() {
  if (counted_) return;
  counted_ = true;
  ++runsSinceInterstitial;
}

void InterstitialPacing::OnPointerClick(const tw::UiPointerEvent&) { Click(); }

void InterstitialPacing::Click() {
  // With 3 runs per interstitial, clicks at counts 1 and 2 return here.
  if (runsSinceInterstitial < RunsPerInterstitial) return;
  runsSinceInterstitial = 0;
  if (tw::GameObject* t = AdTrigger.get()) {
    // Switched off first, so that a trigger still active is enabled afresh.
    t->SetActive(false);
    t->SetActive(true);
  }
}
