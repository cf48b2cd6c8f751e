// The networks' events: each logs its line; closes request a fresh ad of their kind, banner
// changes reach the panels, and rewarded outcomes reach the reward listener.
#include "ads/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"

// ---- banner

void AdsManager::HandleAdLoaded() {
  tw::Log::Info("HandleAdLoaded event received");
  if (adnetBannerView)
    tw::Log::Info("Ad Height: {}, width: {}",
                  tw::FormatDefault(adnetBannerView->GetHeightInPixels()),
                  tw::FormatDefault(adnetBannerView->GetWidthInPixels()));
  // The position sent is the one held when the banner loads, since NotifyPanels reads
  // bannerPosition at that moment.
  NotifyPanels(true);
}

void AdsManager::HandleAdFailedToLoad(const std::string& message) {
  tw::Log::Info("HandleFailedToReceiveAd event received with message: {}", message);
  // A panel enabled while the request was pending has already played its show state from
  // bannerPosition. This notice takes it back when no banner comes.
  NotifyPanels(false);
}

void AdsManager::HandleAdOpened() { tw::Log::Info("HandleAdOpened event received"); }

void AdsManager::HandleAdClosed() {
  tw::Log::Info("HandleAdClosed event received");
  // The view and delegateShowBanner are kept, so a later show of the same type reuses the view
  // rather than requesting another. FncDestroyBanner is what drops both.
  NotifyPanels(false);
}

void AdsManager::HandleAdLeftApplication() {
  tw::Log::Info("HandleAdLeftApplication event received");
}

// ---- interstitial

void AdsManager::HandleInterstitialLoaded() {
  tw::Log::Info("HandleInterstitialLoaded event received");
}

void AdsManager::HandleInterstitialFailedToLoad(const std::string& message) {
  // Not retried: the next close of an interstitial asks for a new one.
  tw::Log::Info("HandleInterstitialFailedToLoad event received with message: {}", message);
}

void AdsManager::HandleInterstitialOpened() {
  tw::Log::Info("HandleInterstitialOpened event received");
}

void AdsManager::HandleInterstitialClosed() {
  tw::Log::Info("HandleInterstitialClosed event received");
  // The replacement starts loading at once. Until it is loaded, FncShowInterstitial passes over
  // this network and tries the next one in its list.
  RequestInterstitial();
}

void AdsManager::HandleInterstitialLeftApplication() {
  tw::Log::Info("HandleInterstitialLeftApplication event received");
}

// ---- splash interstitial: the interstitial's lines

void AdsManager::HandleInterstitialSplashLoaded() {
  tw::Log::Info("HandleInterstitialLoaded event received");
}

void AdsManager::HandleInterstitialSplashFailedToLoad(const std::string& message) {
  // The wording matches the plain interstitial's, so the log line alone does not tell which of the
  // two failed.
  tw::Log::Info("HandleInterstitialFailedToLoad event received with message: {}", message);
}

void AdsManager::HandleInterstitialSplashOpened() {
  tw::Log::Info("HandleInterstitialOpened event received");
}

void AdsManager::HandleInterstitialSplashClosed() {
  tw::Log::Info("HandleInterstitialClosed event received");
  // The splash has its own ad object and identifier, so this refill leaves the plain interstitial
  // untouched.
  RequestInterstitialSplash();
}

void AdsManager::HandleInterstitialSplashLeftApplication() {
  tw::Log::Info("HandleInterstitialLeftApplication event received");
}

// ---- rewarded video

void AdsManager::HandleRewardedAdLoaded() {
  tw::Log::Info("HandleRewardedAdLoaded event received");
}

void AdsManager::HandleRewardedAdFailedToLoad(const std::string& message) {
  tw::Log::Info("HandleRewardedAdFailedToLoad event received with message: {}", message);
  // While the flag is set, a failed refill after a finished video is only logged and does not
  // reach the listener as a second outcome.
  if (!isRewardedAdFinished) DelRewardPlayer.Call(AdShowResult::Failed);
}

void AdsManager::HandleRewardedAdOpening() {
  tw::Log::Info("HandleRewardedAdOpening event received");
}

void AdsManager::HandleRewardedAdFailedToShow(const std::string& message) {
  tw::Log::Info("HandleRewardedAdFailedToShow event received with message: {}", message);
}

void AdsManager::HandleUserEarnedReward(const tw::AdnetReward& reward) {
  tw::Log::Info("HandleRewardedAdRewarded event received for {} {}",
                tw::FormatDefault(static_cast<float>(reward.amount)), reward.type);
  // Set before the listener runs, so code called from there already sees it, and the close that
  // follows does not add Skipped to the Finished reported here.
  isRewardedAdFinished = true;
  DelRewardPlayer.Call(AdShowResult::Finished);
}

void AdsManager::HandleRewardedAdClosed() {
  tw::Log::Info("HandleRewardedAdClosed event received");
  RequestRewardedAd();
  // Closing is not an outcome by itself: Skipped is reported only if no reward has set the flag.
  // The refill above has been requested by the time the listener runs.
  if (!isRewardedAdFinished) DelRewardPlayer.Call(AdShowResult::Skipped);
}

// ---- second network

void AdsManager::VidnetAdCallbackHandleShowResult(AdShowResult result) {
  // This network delivers its outcome in one callback, so the result is forwarded as it is, and
  // isRewardedAdFinished is neither read nor changed. The listener runs before the log line is
  // written.
  DelRewardPlayer.Call(result);
  switch (result) {
    case AdShowResult::Failed:
      tw::Log::Error("The ad failed to be shown.");
      break;
    case AdShowResult::Skipped:
      tw::Log::Info("The ad was skipped before reaching the end.");
      break;
    case AdShowResult::Finished:
      tw::Log::Info("The ad was successfully shown.");
      break;
  }
}
