// Show requests: the walk over a list of networks that picks the first ready ad, the show
// routines, the rewarded check, and the first network's full-screen ads kept loaded.
#include "ads/AdsManager.h"
#include "platform/core/Log.h"

// Shows a full-screen ad from the first network in the given order that has one ready, and keeps
// the first network's ads loaded. The three show requests clear their delegate, walk the list,
// store the matching routine and call it through the member pointer; the delegate stays set
// afterwards, where the headless summary reads it. The request routines create an ad, connect its
// events to the handlers and load it, and the close handlers call them again, which closes the
// cycle. The second network is only asked whether it is ready, and its rewarded outcomes return
// through the callback built by VidnetOutcome.
void AdsManager::FncShowInterstitial(const std::vector<AdNetworks>& ads) {
  // Starting from null means that a walk which finds nothing ready shows nothing, instead of
  // repeating the previous choice.
  delegateShowInterstitial = nullptr;
  for (AdNetworks n : ListOr(ads)) {
    if (n == AdNetworks::Adnet && adnetInterstitial && adnetInterstitial->IsLoaded()) {
      delegateShowInterstitial = &AdsManager::ShowAdnetInterstitial;
      tw::Log::Info("delegateShowInterstitial = ShowAdnetInterstitial");
      break;
    }
    if (n == AdNetworks::Vidnet && Vidnet() && Vidnet()->IsReady()) {
      delegateShowInterstitial = &AdsManager::ShowVidnetInterstitial;
      tw::Log::Info("delegateShowInterstitial = ShowVidnetInterstitial");
      break;
    }
    // Written for each network passed over, not once at the end: with Adnet then Vidnet listed and
    // only Vidnet ready, this line appears once and is followed by the ShowVidnetInterstitial
    // line.
    tw::Log::Info("delegateShowInterstitial = null");
  }
  if (delegateShowInterstitial) (this->*delegateShowInterstitial)();
}

void AdsManager::FncShowInterstitialSplash(const std::vector<AdNetworks>& ads) {
  delegateShowInterstitialSplash = nullptr;
  for (AdNetworks n : ListOr(ads)) {
    if (n == AdNetworks::Adnet && adnetInterstitialSplash && adnetInterstitialSplash->IsLoaded()) {
      delegateShowInterstitialSplash = &AdsManager::ShowAdnetInterstitialSplash;
      tw::Log::Info("delegateShowInterstitialSplash = ShowAdnetInterstitialSplash");
      break;
    }
    if (n == AdNetworks::Vidnet && Vidnet() && Vidnet()->IsReady()) {
      // The splash has no routine of its own on this network, so the plain interstitial's is used.
      delegateShowInterstitialSplash = &AdsManager::ShowVidnetInterstitial;
      tw::Log::Info("delegateShowInterstitialSplash = ShowVidnetInterstitial");
      break;
    }
    tw::Log::Info("delegateShowInterstitialSplash = null");
  }
  if (delegateShowInterstitialSplash) (this->*delegateShowInterstitialSplash)();
}

void AdsManager::FncShowRewarded(const std::vector<AdNetworks>& ads) {
  delegateShowRewarded = nullptr;
  for (AdNetworks n : ListOr(ads)) {
    if (n == AdNetworks::Adnet && adnetRewardedAd && adnetRewardedAd->IsLoaded()) {
      delegateShowRewarded = &AdsManager::ShowAdnetRewardedAd;
      tw::Log::Info("delegateShowRewarded = ShowAdnetRewardedAd");
      break;
    }
    // The zone tested here must stay the one ShowVidnetRewarded passes to Show, or the walk could
    // choose a routine that then does nothing.
    if (n == AdNetworks::Vidnet && Vidnet() && Vidnet()->IsReady(ClsVidnet.RewardedZone)) {
      delegateShowRewarded = &AdsManager::ShowVidnetRewarded;
      tw::Log::Info("delegateShowRewarded = ShowVidnetRewarded");
      break;
    }
  }
  if (delegateShowRewarded) (this->*delegateShowRewarded)();
}

// Repeats the tests of FncShowRewarded without choosing or showing anything, so true means that a
// show with the same list would find an ad at this moment. Change the two together.
bool AdsManager::FncCheckRewardedAvailable(const std::vector<AdNetworks>& ads) {
  for (AdNetworks n : ListOr(ads)) {
    if (n == AdNetworks::Adnet && adnetRewardedAd && adnetRewardedAd->IsLoaded()) return true;
    if (n == AdNetworks::Vidnet && Vidnet() && Vidnet()->IsReady(ClsVidnet.RewardedZone))
      return true;
  }
  return false;
}

// ---- the show routines

void AdsManager::ShowAdnetInterstitial() {
  // Readiness is tested again here, so a call that did not come through the walk logs a line
  // rather than showing an ad that is not loaded.
  if (adnetInterstitial && adnetInterstitial->IsLoaded())
    adnetInterstitial->Show();
  else
    tw::Log::Info("Interstitial is not ready yet.");
}

void AdsManager::ShowAdnetInterstitialSplash() {
  if (adnetInterstitialSplash && adnetInterstitialSplash->IsLoaded())
    adnetInterstitialSplash->Show();
  else
    tw::Log::Info("Interstitial Splash is not ready yet.");
}

void AdsManager::ShowAdnetRewardedAd() {
  if (adnetRewardedAd && adnetRewardedAd->IsLoaded())
    adnetRewardedAd->Show();
  else
    tw::Log::Info("Reward based video ad is not ready yet");
}

void AdsManager::ShowVidnetInterstitial() {
  tw::VidnetClient* v = Vidnet();
  if (v && v->IsReady()) {
    // Shown without a callback, so the reward listener hears nothing about this ad.
    v->Show();
    tw::Log::Info("Vidnet interstitial is shown.");
  } else {
    tw::Log::Info("Vidnet interstitial is not loaded yet.");
  }
}

std::function<void(tw::VidnetShowResult)> AdsManager::VidnetOutcome() {
  // The callback outlives this call, so it holds a Ref and asks for the manager when the outcome
  // arrives; if get() gives null, the result is dropped. The cast goes through the number, so
  // AdShowResult and tw::VidnetShowResult must keep the same values for the same outcomes.
  return [self = tw::Ref<AdsManager>(this)](tw::VidnetShowResult r) {
    if (AdsManager* m = self.get())
      m->VidnetAdCallbackHandleShowResult(static_cast<AdShowResult>(static_cast<int>(r)));
  };
}

void AdsManager::ShowVidnetRewarded() {
  tw::VidnetClient* v = Vidnet();
  if (v && v->IsReady(ClsVidnet.RewardedZone)) v->Show(ClsVidnet.RewardedZone, VidnetOutcome());
}

void AdsManager::ShowVidnetAd(const std::string& zone) {
  tw::VidnetClient* v = Vidnet();
  if (!v) return;
  // An empty zone is tested with the IsReady that takes no zone, any other by its own readiness.
  // Unlike ShowVidnetInterstitial, this reports the outcome to the reward listener.
  if (zone.empty() ? v->IsReady() : v->IsReady(zone)) v->Show(zone, VidnetOutcome());
}

void AdsManager::ShowRewardedAd() {
  tw::VidnetClient* v = Vidnet();
  // The placement is fixed here and does not follow ClsVidnet.RewardedZone, which merely has the
  // same default.
  if (v && v->IsReady("rewardedVideo")) v->Show("rewardedVideo", VidnetOutcome());
}

// ---- the first network's full-screen ads, requested at start and after each close

void AdsManager::RequestInterstitial() {
  // The old ad goes before the client is asked for, so without a client the pointer stays null and
  // the walk passes over this network.
  if (adnetInterstitial) {
    adnetInterstitial->Destroy();
    adnetInterstitial.reset();
  }
  tw::AdnetClient* a = Adnet();
  if (!a) return;
  adnetInterstitial = a->CreateInterstitial(ClsAdnet.InterstitialId);
  // The handlers are connected before LoadAd, so no event can arrive unheard, even one raised
  // during that call. They capture plain this, so the manager must outlive the ad's events.
  tw::AdnetAdEvents& e = adnetInterstitial->events;
  e.OnAdLoaded = [this] { HandleInterstitialLoaded(); };
  e.OnAdFailedToLoad = [this](const std::string& m) { HandleInterstitialFailedToLoad(m); };
  e.OnAdOpening = [this] { HandleInterstitialOpened(); };
  e.OnAdClosed = [this] { HandleInterstitialClosed(); };
  adnetInterstitial->OnAdLeavingApplication = [this] { HandleInterstitialLeftApplication(); };
  adnetInterstitial->LoadAd(tw::AdRequest{});
}

void AdsManager::RequestInterstitialSplash() {
  if (adnetInterstitialSplash) {
    adnetInterstitialSplash->Destroy();
    adnetInterstitialSplash.reset();
  }
  tw::AdnetClient* a = Adnet();
  if (!a) return;
  adnetInterstitialSplash = a->CreateInterstitial(ClsAdnet.InterstitialSplashId);
  tw::AdnetAdEvents& e = adnetInterstitialSplash->events;
  e.OnAdLoaded = [this] { HandleInterstitialSplashLoaded(); };
  e.OnAdFailedToLoad = [this](const std::string& m) { HandleInterstitialSplashFailedToLoad(m); };
  e.OnAdOpening = [this] { HandleInterstitialSplashOpened(); };
  e.OnAdClosed = [this] { HandleInterstitialSplashClosed(); };
  adnetInterstitialSplash->OnAdLeavingApplication = [this] {
    HandleInterstitialSplashLeftApplication();
  };
  adnetInterstitialSplash->LoadAd(tw::AdRequest{});
}

void AdsManager::RequestRewardedAd() {
  tw::AdnetClient* a = Adnet();
  // Without a client the previous video object is kept, unlike the interstitials, which are
  // already gone by this point.
  if (!a) return;
  // The previous video (already closed) is dropped, not destroyed.
  adnetRewardedAd = a->CreateRewardedAd(ClsAdnet.RewardedVideoId);
  tw::AdnetAdEvents& e = adnetRewardedAd->events;
  e.OnAdLoaded = [this] { HandleRewardedAdLoaded(); };
  e.OnAdFailedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
  e.OnAdOpening = [this] { HandleRewardedAdOpening(); };
  e.OnAdClosed = [this] { HandleRewardedAdClosed(); };
  adnetRewardedAd->OnAdFailedToShow = [this](const std::string& m) {
    HandleRewardedAdFailedToShow(m);
  };
  // Earning the reward and closing are separate events: this one leads to Finished, while the
  // close decides whether to report Skipped.
  adnetRewardedAd->OnUserEarnedReward = [this](const tw::AdnetReward& r) {
    HandleUserEarnedReward(r);
  };
  adnetRewardedAd->LoadAd(tw::AdRequest{});
}
