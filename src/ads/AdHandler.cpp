// Ad triggers: the trigger moments, the delayed action, the ad request by type and the reward.
#include "ads/AdHandler.h"

#include "ads/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

// Turns a click, an enable or a disable into one action: the authored calls, then a request to the
// shared ads manager. Each trigger compares ActionType with its own kind and goes through
// PerformAction, which reaches Action at once or after a delay. A rewarded video's outcome comes
// back separately, through the callback that OnEnabled hands to the manager.
TW_REGISTRATION(AdHandlerEnums) {
  tw::RegisterEnumType<AdHandler::ActionTypes>(
      "ActionTypes", {{"None", 0}, {"Click", 1}, {"Enabled", 2}, {"Disabled", 3}});
}

TW_COMPONENT(AdHandler) {
  t.Field("IncludedAdNetworks", &AdHandler::IncludedAdNetworks);
  t.Field("AdType", &AdHandler::AdType);
  t.Field("BannerAction", &AdHandler::BannerAction);
  t.Field("BannerType", &AdHandler::BannerType);
  t.Field("BannerPosition", &AdHandler::BannerPosition);
  t.Field("ActionType", &AdHandler::ActionType);
  t.Field("ActionDelay", &AdHandler::ActionDelay).Range(0, 3600);
  t.Field("EventFunctions", &AdHandler::EventFunctions);
  t.Field("RewardEventCallbackFunctions", &AdHandler::RewardEventCallbackFunctions);
  t.Method("Click", &AdHandler::Click);
}

void AdHandler::OnCreated() {
  if (!enabled()) return;
  // The first handler of the process brings the manager up (made from its template).
  if (!world().FindObjectOfType<AdsManager>())
    if (AdsManager* m = AdsManager::Instance()) m->FncInitializeAdNetworks();
}

void AdHandler::OnEnabled() {
  AdsManager* m = AdsManager::Instance();
  // A handler without reward calls leaves the callback alone, so enabling it does not displace the
  // one that grants the reward.
  if (m && !RewardEventCallbackFunctions.calls.empty())
    m->DelRewardPlayer.Set([this](AdShowResult r) { RewardCallbackHandler(r); }, this);
  // This comes before the availability check, so with no delay the action has already run when the
  // object is hidden below.
  if (ActionType == ActionTypes::Enabled) PerformAction();
  if (AdType == AdTypes::Rewarded) {
    // A rewarded-video button shows only while a video is ready; hiding counts as a disable.
    const bool available = m && m->FncCheckRewardedAvailable(IncludedAdNetworks);
    // A missing manager counts as no video, so the object is hidden then too.
    gameObject()->SetActive(available);
  }
}

void AdHandler::OnDisabled() {
  // The object went inactive with this component still switched on (switching the component
  // off alone performs nothing).
  if (enabled() && ActionType == ActionTypes::Disabled) PerformAction();
}

void AdHandler::OnPointerClick(const tw::UiPointerEvent&) { Click(); }

void AdHandler::Click() {
  if (enabled() && ActionType == ActionTypes::Click) PerformAction();
}

void AdHandler::PerformAction() {
  // A delay of 2 acts two game seconds after the trigger; zero or less acts inside the trigger's
  // own call.
  if (ActionDelay > 0)
    world().scheduler().Start(nullptr, DelayedAction(tw::Ref<AdHandler>(this), ActionDelay));
  else
    Action();
}

// Static, with a Ref in place of `this`, because the handler may be destroyed during the wait;
// get() then gives null and nothing runs.
tw::Routine AdHandler::DelayedAction(tw::Ref<AdHandler> self, float delay) {
  co_await tw::WaitSeconds{delay};
  if (AdHandler* h = self.get()) h->Action();
}

void AdHandler::Action() {
  // The authored calls need no manager, so they run even when the ad request below cannot.
  if (!EventFunctions.calls.empty()) EventFunctions.Invoke();
  AdsManager* m = AdsManager::Instance();
  if (!m) return;
  switch (AdType) {
    case AdTypes::Banner:
      switch (BannerAction) {
        case BannerActions::Destroy: m->FncDestroyBanner(); break;
        case BannerActions::Hide: m->FncHideBanner(); break;
        // The networks, type and position matter to Show alone; Destroy and Hide act without them.
        case BannerActions::Show: m->FncShowBanner(IncludedAdNetworks, BannerType, BannerPosition); break;
        case BannerActions::None: break;
      }
      break;
    case AdTypes::Interstitial: m->FncShowInterstitial(IncludedAdNetworks); break;
    case AdTypes::InterstitialSplash: m->FncShowInterstitialSplash(IncludedAdNetworks); break;
    case AdTypes::Rewarded: m->FncShowRewarded(IncludedAdNetworks); break;
    case AdTypes::None: break;
  }
}

void AdHandler::RewardCallbackHandler(AdShowResult result) {
  if (!enabled()) return;
  // Finished is the one outcome that pays out; the other two just leave a log line.
  switch (result) {
    case AdShowResult::Failed:
      tw::Log::Error("The ad failed to be shown.");
      break;
    case AdShowResult::Skipped:
      tw::Log::Info("The ad was skipped before reaching the end.");
      break;
    case AdShowResult::Finished:
      tw::Log::Info("The ad was successfully shown.");
      RewardEventCallbackFunctions.Invoke();  // the reward
      break;
  }
}
