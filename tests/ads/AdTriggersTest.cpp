// The scene components over the ads manager: ad triggers (click, enable, disable, a delay on the
// shared scheduler, the self-hiding rewarded button, the reward going to the most recently
// enabled handler), banner-aware panels, and the pacing of interstitials between runs.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/AdHandler.h"
#include "ads/AffectedByBanner.h"
#include "ads/InterstitialPacing.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Animator.h"

namespace ads_test {

// Counts the authored calls that reach it.
class Sink : public tw::Component {
 public:
  void Grant() { ++grants; }
  void Tap() { ++taps; }
  int grants = 0, taps = 0;
};

}  // namespace ads_test

using ads_test::Sink;
TW_LOCAL_COMPONENT(Sink) {
  t.Method("Grant", &Sink::Grant);
  t.Method("Tap", &Sink::Tap);
}

namespace ads_test {
namespace {

tw::EventCall CallOf(Sink* s, const char* method) {
  tw::EventCall c;
  c.target = s->gameObject();
  c.component = "Sink";
  c.method = method;
  return c;
}

class AdTriggers : public AdsFixture {
 protected:
  Sink* NewSink(const char* name) { return world.CreateObject(name)->AddComponent<Sink>(); }
  // An inactive object with a handler; set its fields, then switch the object on.
  AdHandler* NewHandler(const char* name) {
    tw::GameObject* o = world.CreateObject(name);
    o->SetActive(false);
    return o->AddComponent<AdHandler>();
  }
};

TEST_F(AdTriggers, TheFirstHandlerBringsTheManagerUpAndStartsTheNetworks) {
  Start(Quick());
  EXPECT_EQ(AdsManager::LiveInstance(), nullptr);
  AdHandler* h = NewHandler("Btn_Ad");
  h->gameObject()->SetActive(true);
  ASSERT_NE(AdsManager::LiveInstance(), nullptr);
  EXPECT_TRUE(AdsManager::isInitialized) << "before the manager's own first frame";
  Seconds(0.3);
  EXPECT_TRUE(AdsManager::LiveInstance()->adnetInterstitial->IsLoaded());
}

TEST_F(AdTriggers, ADelayedClickRunsItsCallsAtTheTapAndAsksForTheAdLater) {
  Start(Quick());
  Manager();
  Seconds(0.3);
  Sink* sink = NewSink("Sink");
  AdHandler* h = NewHandler("Btn_Interstitial");
  h->AdType = AdTypes::Interstitial;
  h->ActionType = AdHandler::ActionTypes::Click;
  h->ActionDelay = 2;
  h->EventFunctions.calls.push_back(CallOf(sink, "Tap"));
  h->gameObject()->SetActive(true);
  ASSERT_TRUE(Press("Btn_Interstitial"));
  EXPECT_EQ(sink->taps, 0) << "the calls run with the action, after the delay";
  Seconds(1.9);
  EXPECT_EQ(FullScreen(), "");
  EXPECT_EQ(Count("delegateShowInterstitial = ShowAdnetInterstitial"), 0u);
  Seconds(0.2);
  EXPECT_EQ(sink->taps, 1);
  EXPECT_EQ(Count("delegateShowInterstitial = ShowAdnetInterstitial"), 1u);
  EXPECT_EQ(FullScreen(), "interstitial");
  // The delay runs on the shared scheduler: a handler switched off meanwhile still acts, one
  // destroyed meanwhile does not.
  Seconds(1.1);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Seconds(0.3);
  ASSERT_TRUE(Press("Btn_Interstitial"));
  h->gameObject()->SetActive(false);
  Seconds(2.1);
  EXPECT_EQ(sink->taps, 2);
  EXPECT_EQ(FullScreen(), "interstitial");
  Seconds(1.1);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Seconds(0.3);
  h->gameObject()->SetActive(true);
  ASSERT_TRUE(Press("Btn_Interstitial"));
  world.Destroy(h->gameObject());
  Seconds(2.1);
  EXPECT_EQ(sink->taps, 2);
  EXPECT_EQ(FullScreen(), "");
}

TEST_F(AdTriggers, ClicksActOnlyForClickHandlersAndWithoutADelayAtOnce) {
  Start(Quick());
  Manager();
  Seconds(0.3);
  Sink* sink = NewSink("Sink");
  AdHandler* h = NewHandler("Btn_Splash");
  h->AdType = AdTypes::InterstitialSplash;
  h->ActionType = AdHandler::ActionTypes::Enabled;
  h->EventFunctions.calls.push_back(CallOf(sink, "Tap"));
  h->gameObject()->SetActive(true);
  EXPECT_EQ(sink->taps, 1) << "on enable";
  EXPECT_EQ(Count("delegateShowInterstitialSplash = ShowAdnetInterstitialSplash"), 1u);
  Seconds(1.1);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Seconds(0.3);
  h->Click();
  EXPECT_EQ(sink->taps, 1) << "not a click handler";
  h->ActionType = AdHandler::ActionTypes::Click;
  h->Click();
  EXPECT_EQ(sink->taps, 2);
  EXPECT_EQ(Count("delegateShowInterstitialSplash = ShowAdnetInterstitialSplash"), 2u);
  // Switched off, it does not act on clicks.
  h->SetEnabled(false);
  h->Click();
  EXPECT_EQ(sink->taps, 2);
}

TEST_F(AdTriggers, DisablingTheObjectActsButSwitchingOffTheComponentDoesNot) {
  Start(Quick());
  Manager();
  Seconds(0.3);
  Sink* sink = NewSink("Sink");
  AdHandler* h = NewHandler("Page");
  h->AdType = AdTypes::None;
  h->ActionType = AdHandler::ActionTypes::Disabled;
  h->EventFunctions.calls.push_back(CallOf(sink, "Tap"));
  h->gameObject()->SetActive(true);
  EXPECT_EQ(sink->taps, 0);
  h->SetEnabled(false);
  EXPECT_EQ(sink->taps, 0) << "the component alone switched off";
  h->SetEnabled(true);
  h->gameObject()->SetActive(false);
  EXPECT_EQ(sink->taps, 1) << "the object deactivated";
}

TEST_F(AdTriggers, ARewardedButtonHidesItselfWhileNoVideoIsReady) {
  Start(Quick({{"RewardedFillRate", "0"}, {"VidnetFillRate", "0"}}));
  Manager();
  Seconds(0.3);
  Sink* sink = NewSink("Sink");
  AdHandler* h = NewHandler("Btn_Video");
  h->AdType = AdTypes::Rewarded;
  h->ActionType = AdHandler::ActionTypes::Disabled;
  h->EventFunctions.calls.push_back(CallOf(sink, "Tap"));
  h->gameObject()->SetActive(true);
  EXPECT_FALSE(h->gameObject()->activeSelf()) << "nothing ready: hidden at once";
  EXPECT_EQ(sink->taps, 1) << "hiding itself counts as a disable";
  EXPECT_TRUE(errors.empty());

  AdsGame ready;
  ready.Start(Quick({{"RewardedFillRate", "0"}}));  // the second network has one
  ready.Manager();
  ready.Seconds(0.3);
  tw::GameObject* o = ready.world.CreateObject("Btn_Video");
  o->SetActive(false);
  auto* r = o->AddComponent<AdHandler>();
  r->AdType = AdTypes::Rewarded;
  o->SetActive(true);
  EXPECT_TRUE(o->activeSelf());
  ASSERT_TRUE(ready.Press("Btn_Video"));
  EXPECT_EQ(ready.FullScreen(), "video");
}

TEST_F(AdTriggers, TheRewardGoesToTheMostRecentlyEnabledHandlerWithRewardCalls) {
  Start(Quick());
  AdsManager* m = Manager();
  Seconds(0.3);
  Sink* a = NewSink("SinkA");
  Sink* b = NewSink("SinkB");
  AdHandler* first = NewHandler("Btn_VideoA");
  first->AdType = AdTypes::Rewarded;
  first->RewardEventCallbackFunctions.calls.push_back(CallOf(a, "Grant"));
  AdHandler* second = NewHandler("Btn_VideoB");
  second->AdType = AdTypes::Rewarded;
  second->RewardEventCallbackFunctions.calls.push_back(CallOf(b, "Grant"));
  AdHandler* plain = NewHandler("Btn_Plain");  // no reward calls: takes nothing
  first->gameObject()->SetActive(true);
  second->gameObject()->SetActive(true);
  plain->gameObject()->SetActive(true);
  // Watched to the end through the second: its reward calls run, the first's do not.
  ASSERT_TRUE(Press("Btn_VideoA"));
  Seconds(2.1);
  EXPECT_EQ(b->grants, 1);
  EXPECT_EQ(a->grants, 0);
  EXPECT_EQ(Count("The ad was successfully shown."), 1u);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Seconds(0.3);
  // Enabled again, the first takes the outcomes.
  first->gameObject()->SetActive(false);
  first->gameObject()->SetActive(true);
  m->DelRewardPlayer.Call(AdShowResult::Finished);
  EXPECT_EQ(a->grants, 1);
  EXPECT_EQ(b->grants, 1);
  // Skipped and Failed grant nothing; Failed is an error line.
  m->DelRewardPlayer.Call(AdShowResult::Skipped);
  m->DelRewardPlayer.Call(AdShowResult::Failed);
  EXPECT_EQ(a->grants, 1);
  EXPECT_EQ(lines.back(), "The ad was skipped before reaching the end.");
  EXPECT_EQ(errors.back(), "The ad failed to be shown.");
  // Switched off, the listener ignores outcomes; once its object is gone they are dropped.
  first->SetEnabled(false);
  m->DelRewardPlayer.Call(AdShowResult::Finished);
  EXPECT_EQ(a->grants, 1);
  first->SetEnabled(true);
  world.DestroyImmediate(first->gameObject());
  EXPECT_FALSE(m->DelRewardPlayer.HasListener());
  m->DelRewardPlayer.Call(AdShowResult::Finished);
  EXPECT_EQ(a->grants, 1);
  EXPECT_EQ(b->grants, 1);
}

// ---- banner-aware panels

class BannerPanels : public AdsFixture {
 protected:
  // A panel with the four states (and a resting one), switched on.
  AffectedByBanner* NewPanel(const char* name, bool active = true) {
    tw::GameObject* o = world.CreateObject(name);
    o->SetActive(false);
    auto* anim = o->AddComponent<tw::Animator>();
    for (const char* s : {"Idle", "TopBannerShow", "TopBannerHide", "BottomBannerShow",
                          "BottomBannerHide"}) {
      tw::UiAnimState st;
      st.name = s;
      anim->states.push_back(st);
    }
    anim->defaultState = "Idle";
    auto* p = o->AddComponent<AffectedByBanner>();
    p->myAnimator = anim;
    o->SetActive(active);
    return p;
  }
  static std::string State(AffectedByBanner* p) { return p->myAnimator->currentState(); }
};

TEST_F(BannerPanels, TopAndBottomPositionsDriveTheirStatesAndTheOthersNothing) {
  Start(Quick());
  Manager();
  AffectedByBanner* p = NewPanel("Panel");
  struct Case {
    BannerPositions pos;
    bool on;
    const char* state;  // "" unchanged
  } cases[] = {
      {BannerPositions::Top, true, "TopBannerShow"},
      {BannerPositions::TopLeft, false, "TopBannerHide"},
      {BannerPositions::TopRight, true, "TopBannerShow"},
      {BannerPositions::Bottom, true, "BottomBannerShow"},
      {BannerPositions::BottomLeft, false, "BottomBannerHide"},
      {BannerPositions::BottomRight, true, "BottomBannerShow"},
      {BannerPositions::Center, true, ""},
      {BannerPositions::None, false, ""},
  };
  for (const Case& c : cases) {
    const std::string before = State(p);
    p->ShowBanner(c.pos, c.on);
    EXPECT_EQ(State(p), *c.state ? c.state : before) << BannerPositionsName(c.pos) << " " << c.on;
  }
}

TEST_F(BannerPanels, APanelFollowsTheManagersBannerWhileEnabledAndResyncsOnEnable) {
  Start(Quick());
  AdsManager* m = Manager();
  Seconds(0.2);
  AffectedByBanner* p = NewPanel("Panel");
  Frames(1);
  EXPECT_EQ(State(p), "Idle");
  m->FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::TopRight);
  Seconds(0.2);
  EXPECT_EQ(State(p), "TopBannerShow") << "a banner at the top right drives the top states";
  m->FncHideBanner();
  EXPECT_EQ(State(p), "TopBannerHide");
  // Switched off it hears nothing; on again, it plays the show state of the last position asked
  // for: TopRight is not Top, so nothing.
  p->gameObject()->SetActive(false);
  m->FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Bottom);
  EXPECT_EQ(State(p), "TopBannerHide");
  m->FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Top);
  m->FncHideBanner();
  p->gameObject()->SetActive(true);
  EXPECT_EQ(State(p), "TopBannerShow") << "the last position asked for, though the banner is hidden";
  // Centre drives nothing.
  m->FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Center);
  EXPECT_EQ(State(p), "TopBannerShow");
  // A panel enabled while the last position asked for is the bottom.
  m->FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Bottom);
  AffectedByBanner* later = NewPanel("Later");
  EXPECT_EQ(State(later), "BottomBannerShow");
  EXPECT_EQ(m->DelBannerAffectedPanels.size(), 2u);
  world.DestroyImmediate(later->gameObject());
  EXPECT_EQ(m->DelBannerAffectedPanels.size(), 1u);
}

// ---- interstitials between runs

class Pacing : public AdsFixture {
 protected:
  // One run's tally button: a new object, as each run is a new scene.
  InterstitialPacing* Tally(tw::GameObject* trigger) {
    tw::GameObject* o = world.CreateObject("Btn_MainMenu");
    o->SetActive(false);
    auto* p = o->AddComponent<InterstitialPacing>();
    p->RunsPerInterstitial = 3;
    p->AdTrigger = trigger;
    o->SetActive(true);
    return p;
  }
};

TEST_F(Pacing, AnInterstitialEveryThirdRunAndNeverTwoWithoutARunBetween) {
  Start(Quick());
  Manager();
  Seconds(0.3);
  tw::GameObject* trigger = world.CreateObject("InterstitialTrigger");
  trigger->SetActive(false);
  trigger->AddComponent<AdHandler>()->AdType = AdTypes::Interstitial;
  trigger->GetComponent<AdHandler>()->ActionType = AdHandler::ActionTypes::Enabled;
  std::vector<int> adsAtRun;
  for (int run = 1; run <= 7; ++run) {
    InterstitialPacing* p = Tally(trigger);
    // The tally comes and goes more than once (one run still counts once), the button is
    // pressed more than once.
    p->gameObject()->SetActive(false);
    p->gameObject()->SetActive(true);
    p->Click();
    const bool shown = FullScreen() == "interstitial";
    p->Click();
    if (shown) {
      adsAtRun.push_back(run);
      Seconds(1.1);
      EXPECT_TRUE(Press("Btn_AdClose"));
    }
    Seconds(0.3);
    world.DestroyImmediate(p->gameObject());
  }
  EXPECT_EQ(adsAtRun, (std::vector<int>{3, 6}));
  EXPECT_EQ(InterstitialPacing::runsSinceInterstitial, 1);
}

}  // namespace
}  // namespace ads_test
