// A trigger of ads for scene content: on a click, an enable or a disable it runs its authored
// calls and then asks the ads manager for a banner action, an interstitial, a splash
// interstitial or a rewarded video. With reward calls it is also where a rewarded video's
// reward is granted: the most recently enabled such handler hears the outcome, and a video
// watched to the end runs its reward calls.
#pragma once

#include <vector>

#include "ads/AdsEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiPointerHandler.h"

class AdHandler : public tw::Component, public tw::UiPointerHandler {
 public:
  enum class ActionTypes { None = 0, Click = 1, Enabled = 2, Disabled = 3 };

  // ---- authored
  std::vector<AdNetworks> IncludedAdNetworks;  // empty: the manager's own list
  AdTypes AdType = AdTypes::None;
  BannerActions BannerAction = BannerActions::Show;
  BannerTypes BannerType = BannerTypes::Adaptive;
  BannerPositions BannerPosition = BannerPositions::Top;
  ActionTypes ActionType = ActionTypes::Click;
  float ActionDelay = 0;  // seconds of game time between the trigger and the action
  tw::EventList EventFunctions;               // run at every action, before the ad request
  tw::EventList RewardEventCallbackFunctions;  // run when a rewarded video finished

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnPointerClick(const tw::UiPointerEvent& e) override;
  // A click (also `sim` press events): acts when the trigger is Click.
  void Click();
  // The manager's outcome of a rewarded video; ignored while the component is switched off.
  void RewardCallbackHandler(AdShowResult result);
  // At once, or after ActionDelay on the shared scheduler (so a handler whose object was just
  // switched off still acts; one destroyed meanwhile does not).
  void PerformAction();
  void Action();

 private:
  static tw::Routine DelayedAction(tw::Ref<AdHandler> self, float delay);
};
