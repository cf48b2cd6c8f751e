// The ads manager's life: made from its template on first use, kept across scene loads under its
// holder, the networks initialised once per process; its registration and the banner listeners.
#include "ads/AdsManager.h"

#include "ads/ProductInfo.h"
#include "platform/ads/AdClientSettings.h"
#include "platform/ads/AdNetworkService.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

// Creates and keeps the process's ads manager, starts the ad networks and delivers banner changes
// to listeners. Instance() makes the manager from a template when none is live; OnCreated then
// claims the shared instance reference and moves the object under a holder that survives scene
// loads. OnStart initialises the listed networks, guarded by the class-wide isInitialized so that
// a later manager does not repeat it. Once OnQuit has set isApplicationQuitting, no new manager is
// made through Instance().
TW_COMPONENT(AdsManager) {
  t.Field("IncludedAdNetworks", &AdsManager::IncludedAdNetworks);
  t.Field("ClsAdnet", &AdsManager::ClsAdnet);
  t.Field("ClsVidnet", &AdsManager::ClsVidnet);
  t.Field("isRewardedAdFinished", &AdsManager::isRewardedAdFinished);
  t.Field("bannerType", &AdsManager::bannerType);
  t.Field("bannerPosition", &AdsManager::bannerPosition);
  t.Field("adnetBannerPosition", &AdsManager::adnetBannerPosition);
  t.Method("FncInitializeAdNetworks", &AdsManager::FncInitializeAdNetworks);
  t.Method("FncHideBanner", &AdsManager::FncHideBanner);
  t.Method("FncDestroyBanner", &AdsManager::FncDestroyBanner);
  t.Method("FncShowBannerAtTop", &AdsManager::FncShowBannerAtTop);
  t.Method("FncShowBannerAtBottom", &AdsManager::FncShowBannerAtBottom);
  // The interstitial, splash and rewarded names are bound to the forms without parameters, which
  // use the manager's own network list.
  t.Method("FncShowInterstitial", &AdsManager::FncShowInterstitialDefault);
  t.Method("FncShowInterstitialSplash", &AdsManager::FncShowInterstitialSplashDefault);
  t.Method("FncShowRewarded", &AdsManager::FncShowRewardedDefault);
  t.Method("FncGetAdIdsFromProductInfo", &AdsManager::FncGetAdIdsFromProductInfo);
  t.Method("ShowVidnetAd", &AdsManager::ShowVidnetAd);
  t.Method("ShowRewardedAd", &AdsManager::ShowRewardedAd);
}

// ---- the banner listeners

void DelegateBannerAffectedPanels::Add(const void* key, Listener fn, tw::Object* owner) {
  // Keeps one entry per key; adding a key again moves its listener to the end of the calling
  // order.
  Remove(key);
  // hasOwner is stored separately because an empty weak pointer looks the same as an expired one:
  // a listener without an owner must still be called.
  listeners_.push_back({key, std::make_shared<Listener>(std::move(fn)),
                        owner ? std::weak_ptr<tw::Object*>(owner->Token())
                              : std::weak_ptr<tw::Object*>(),
                        owner != nullptr});
}

void DelegateBannerAffectedPanels::Remove(const void* key) {
  std::erase_if(listeners_, [key](const Entry& e) { return e.key == key; });
}

void DelegateBannerAffectedPanels::Invoke(BannerPositions p, bool on) const {
  // A listener may add or remove listeners (a panel it moves may switch others on or off):
  // call a snapshot, skipping those removed meanwhile.
  std::vector<Entry> snapshot = listeners_;
  for (const Entry& e : snapshot) {
    // Compares the shared function pointer, not the key, so a listener replaced under its key
    // during the call counts as removed. The snapshot's share also keeps a function alive while it
    // removes itself.
    const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                        [&](const Entry& x) { return x.fn == e.fn; });
    if (!stillThere) continue;
    if (e.hasOwner) {
      auto o = e.owner.lock();
      if (!o || !*o) continue;
    }
    (*e.fn)(p, on);
  }
}

// ---- life

AdsManager::~AdsManager() = default;

// The cast relies on instance holding nothing but an AdsManager, so no other component may be
// stored there.
AdsManager* AdsManager::LiveInstance() {
  tw::Component* c = instance.get();
  return c ? static_cast<AdsManager*>(c) : nullptr;
}

AdsManager* AdsManager::Instance() {
  if (!LiveInstance() && !isApplicationQuitting) {
    tw::World* w = tw::World::Current();
    tw::GameObject* t = w ? tw::Resources::LoadTemplate("AdsManager") : nullptr;
    if (t) {
      tw::GameObject* o = w->Instantiate(*t);
      if (AdsManager* m = o->GetComponent<AdsManager>())
        instance = m;
      else
        tw::Log::Error("AdsManager: the template \"AdsManager\" has no AdsManager at its root");
    }
  }
  // Null when there is no world, no template or no manager on the template, so callers have to
  // check.
  return LiveInstance();
}

// A disabled manager neither claims the instance nor moves under the holder.
void AdsManager::OnCreated() {
  if (!enabled()) return;
  if (!LiveInstance()) instance = this;  // an existing instance is never replaced
  InitializeSelf();
}

void AdsManager::InitializeSelf() {
  // The flag is set when the networks are initialised, so a manager created after that stays where
  // it was made.
  if (isInitialized) return;
  SetParent("AdsManagerHolder");
  tw::Transform* parent = transform().parent();
  // SetParent does nothing while quitting; without a parent the manager's own object is the one to
  // keep.
  if (!parent) {
    world().KeepAcrossLoads(gameObject());
    return;
  }
  tw::GameObject* holder = parent->gameObject();
  world().KeepAcrossLoads(holder);
  // A second manager under the holder goes: the first one stays the process's manager.
  if (holder->transform().childCount() > 1)
    world().Destroy(holder->transform().children()[1]->gameObject());
}

void AdsManager::SetParent(const std::string& holderName) {
  if (holderName.empty() || isApplicationQuitting) return;
  tw::GameObject* holder = world().Find(holderName);
  if (!holder) holder = world().CreateObject(holderName);
  transform().SetParent(&holder->transform());
  tw::Log::Info("Parent is {}", holderName);
}

void AdsManager::OnStart() { FncInitializeAdNetworks(); }

// Stops Instance() from making a new manager while the application shuts down.
void AdsManager::OnQuit() { isApplicationQuitting = true; }

// Installs the service if the world has none, and passes it this object's client settings on each
// call before asking for the client.
tw::AdnetClient* AdsManager::Adnet() {
  auto* s = world().service<tw::AdNetworkService>();
  if (!s) s = tw::InstallAdNetworkService(world());
  s->Connect(gameObject()->GetComponent<tw::AdClientSettings>());
  return s->adnet();
}

tw::VidnetClient* AdsManager::Vidnet() {
  auto* s = world().service<tw::AdNetworkService>();
  if (!s) s = tw::InstallAdNetworkService(world());
  s->Connect(gameObject()->GetComponent<tw::AdClientSettings>());
  return s->vidnet();
}

void AdsManager::FncInitializeAdNetworks() {
  if (isInitialized) return;
  // Set before the loop, so a call that comes back here during initialisation returns at once.
  isInitialized = true;
  for (AdNetworks n : IncludedAdNetworks) {
    switch (n) {
      case AdNetworks::Adnet:
        // Test ids replace the authored ones before Initialize takes AppId. The splash shares the
        // interstitial's test id.
        if (ClsAdnet.IsTest) {
          ClsAdnet.AppId = ProductInfo::TestAdnetAppId;
          ClsAdnet.BannerId = ProductInfo::TestAdnetBannerId;
          ClsAdnet.InterstitialId = ProductInfo::TestAdnetInterstitialId;
          ClsAdnet.InterstitialSplashId = ProductInfo::TestAdnetInterstitialId;
          ClsAdnet.RewardedVideoId = ProductInfo::TestAdnetRewardedVideoId;
        }
        if (tw::AdnetClient* a = Adnet()) a->Initialize(ClsAdnet.AppId);
        RequestInterstitial();
        RequestInterstitialSplash();
        RequestRewardedAd();
        break;
      case AdNetworks::Vidnet:
        if (ClsVidnet.IsTest) {
          // Unlike the first network, an authored app id is kept in test mode; the zone is
          // replaced either way.
          if (ClsVidnet.AppId.empty()) ClsVidnet.AppId = ProductInfo::TestVidnetAppId;
          ClsVidnet.RewardedZone = "rewardedVideo";
        }
        if (tw::VidnetClient* v = Vidnet()) v->Initialize(ClsVidnet.AppId, ClsVidnet.IsTest);
        break;
      case AdNetworks::None:
        break;
    }
  }
}

// Overwrites the ids but leaves the IsTest flags and does not initialise anything. If
// FncInitializeAdNetworks runs later with ClsAdnet.IsTest on, the first network's ids are replaced
// again.
void AdsManager::FncGetAdIdsFromProductInfo() {
  ClsAdnet.AppId = ProductInfo::AdnetAppId;
  ClsAdnet.BannerId = ProductInfo::AdnetBannerId;
  ClsAdnet.InterstitialId = ProductInfo::AdnetInterstitialId;
  ClsAdnet.InterstitialSplashId = ProductInfo::AdnetInterstitialSplashId;
  ClsAdnet.RewardedVideoId = ProductInfo::AdnetRewardedVideoId;
  ClsVidnet.AppId = ProductInfo::VidnetAppId;
}

// Member function pointers carry no name, so they are compared one by one. A routine not listed
// here reads as null, the same as an empty choice.
const char* AdsManager::RoutineName(ManagerRoutine r) {
  if (r == &AdsManager::RequestAdnetBanner) return "RequestAdnetBanner";
  if (r == &AdsManager::ShowAdnetInterstitial) return "ShowAdnetInterstitial";
  if (r == &AdsManager::ShowAdnetInterstitialSplash) return "ShowAdnetInterstitialSplash";
  if (r == &AdsManager::ShowAdnetRewardedAd) return "ShowAdnetRewardedAd";
  if (r == &AdsManager::ShowVidnetInterstitial) return "ShowVidnetInterstitial";
  if (r == &AdsManager::ShowVidnetRewarded) return "ShowVidnetRewarded";
  return "null";
}
