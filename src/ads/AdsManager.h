// The one persistent facade over the two ad networks: initialises them once per process, keeps
// an interstitial, a splash interstitial and a rewarded video of the first network loaded (a
// fresh one after each close), makes banners on request, and for every show request walks a
// list of networks and shows the ad of the first one that is ready. It tells banner-aware panels
// when a banner shows or goes (DelBannerAffectedPanels) and one listener how a rewarded video
// ended (DelRewardPlayer); it never grants a reward itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsEnums.h"
#include "ads/ClassAdnet.h"
#include "ads/ClassVidnet.h"
#include "platform/ads/AdnetClient.h"
#include "platform/ads/VidnetClient.h"
#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "shared/AdsManagerState.h"

// The reward listener's slot: one listener at a time, replaced by the next; a listener whose
// owner is gone hears nothing.
using DelegateRewardPlayer = tw::Slot<AdShowResult>;

// The banner listeners: any number, each added and removed by its listener under a key.
class DelegateBannerAffectedPanels {
 public:
  using Listener = std::function<void(BannerPositions bannerPositions, bool isBannerOn)>;
  // Replaces an earlier listener of the same key. `owner`: the listener is skipped once it is
  // destroyed.
  void Add(const void* key, Listener fn, tw::Object* owner = nullptr);
  void Remove(const void* key);
  // Calls every listener added before the call, in the order they were added.
  void Invoke(BannerPositions bannerPositions, bool isBannerOn) const;
  size_t size() const { return listeners_.size(); }

 private:
  struct Entry {
    const void* key;
    std::shared_ptr<Listener> fn;
    std::weak_ptr<tw::Object*> owner;
    bool hasOwner;
  };
  std::vector<Entry> listeners_;
};

class AdsManager : public tw::Component {
 public:
  using ManagerRoutine = void (AdsManager::*)();

  // ---- fields
  // The live manager, or none (class-wide).
  static inline tw::Ref<tw::Component>& instance = shared::AdsManager.instance;
  std::vector<AdNetworks> IncludedAdNetworks;  // authored; the order tried when a caller has none
  ClassAdnet ClsAdnet;
  ClassVidnet ClsVidnet;
  bool isRewardedAdFinished = false;  // the first network reported an earned reward
  BannerTypes bannerType = BannerTypes::None;
  BannerPositions bannerPosition = BannerPositions::None;  // last requested
  int adnetBannerPosition = 0;  // the first network's position code
  static inline bool& isApplicationQuitting = shared::AdsManager.isApplicationQuitting;
  static inline bool& isInitialized = shared::AdsManager.isInitialized;
  ManagerRoutine delegateShowBanner = nullptr;
  ManagerRoutine delegateShowInterstitial = nullptr;
  ManagerRoutine delegateShowInterstitialSplash = nullptr;
  ManagerRoutine delegateShowRewarded = nullptr;
  std::unique_ptr<tw::AdnetBannerView> adnetBannerView;
  std::unique_ptr<tw::AdnetInterstitial> adnetInterstitial;
  std::unique_ptr<tw::AdnetInterstitial> adnetInterstitialSplash;
  std::unique_ptr<tw::AdnetRewardedAd> adnetRewardedAd;
  DelegateRewardPlayer DelRewardPlayer;
  DelegateBannerAffectedPanels DelBannerAffectedPanels;

  ~AdsManager() override;

  // ---- operations (an empty `ads` list means IncludedAdNetworks)
  // The live manager, made from the resource template "AdsManager" on first use; none once the
  // application is quitting and no manager exists.
  static AdsManager* Instance();
  // The live manager without making one.
  static AdsManager* LiveInstance();
  void FncInitializeAdNetworks();
  void FncRequestBanner(const std::vector<AdNetworks>& ads = {});
  void FncShowBanner(const std::vector<AdNetworks>& ads, BannerTypes _bannerType,
                     BannerPositions _bannerPosition);
  void FncHideBanner();
  void FncDestroyBanner();
  void FncShowBannerAtTop() {}
  void FncShowBannerAtBottom() {}
  void FncShowInterstitial(const std::vector<AdNetworks>& ads = {});
  void FncShowInterstitialSplash(const std::vector<AdNetworks>& ads = {});
  void FncShowRewarded(const std::vector<AdNetworks>& ads = {});
  bool FncCheckRewardedAvailable(const std::vector<AdNetworks>& ads = {});
  BannerPositions GetBannerPosition() const { return bannerPosition; }
  void FncGetAdIdsFromProductInfo();
  void ShowVidnetAd(const std::string& zone);
  void ShowRewardedAd();

  // ---- the routines a request chooses
  void RequestAdnetBanner();
  void ShowAdnetInterstitial();
  void ShowAdnetInterstitialSplash();
  void ShowAdnetRewardedAd();
  void ShowVidnetInterstitial();
  void ShowVidnetRewarded();
  // "ShowAdnetInterstitial"..., or "null" for none.
  static const char* RoutineName(ManagerRoutine r);

  // ---- the networks' events (public so that the networks can call them)
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  void HandleInterstitialSplashLoaded();
  void HandleInterstitialSplashFailedToLoad(const std::string& message);
  void HandleInterstitialSplashOpened();
  void HandleInterstitialSplashClosed();
  void HandleInterstitialSplashLeftApplication();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  void HandleUserEarnedReward(const tw::AdnetReward& reward);
  void HandleRewardedAdClosed();
  void VidnetAdCallbackHandleShowResult(AdShowResult result);

  // ---- life cycle
  void OnCreated() override;
  void OnStart() override;
  void OnQuit() override;

  // Method-by-name forms for authored calls (the manager's own list of networks).
  void FncShowInterstitialDefault() { FncShowInterstitial(); }
  void FncShowInterstitialSplashDefault() { FncShowInterstitialSplash(); }
  void FncShowRewardedDefault() { FncShowRewarded(); }

 private:
  void InitializeSelf();
  void SetParent(const std::string& holderName);
  void SetBannerPosition(BannerPositions p);
  void RequestInterstitial();
  void RequestInterstitialSplash();
  void RequestRewardedAd();
  void NotifyPanels(bool isBannerOn);
  // The networks' clients, connected on first use (null only without a World service).
  tw::AdnetClient* Adnet();
  tw::VidnetClient* Vidnet();
  const std::vector<AdNetworks>& ListOr(const std::vector<AdNetworks>& ads) const {
    return ads.empty() ? IncludedAdNetworks : ads;
  }
  // The second network's outcome callback, which hears nothing once this manager is gone.
  std::function<void(tw::VidnetShowResult)> VidnetOutcome();
};
