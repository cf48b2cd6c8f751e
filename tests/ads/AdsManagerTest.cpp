// The ads manager over the sandbox networks: made once from its template and kept across scenes,
// the networks initialised once, the choice of network for each show request, the banner rules,
// the reload rules, the rewarded outcomes and the log lines, word for word.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/ProductInfo.h"
#include "platform/core/GameObject.h"

namespace ads_test {
namespace {

using N = AdNetworks;

// Follows one manager through two scene loads. The pointer from the first Manager() call is the
// reference for the rest: every later call must return it, while a second instance made from the
// same template lives and dies with its scene.
TEST_F(AdsFixture, TheManagerIsMadeFromItsTemplateOnceAndKeptUnderItsHolderAcrossScenes) {
  Start(Quick());
  world.SetBuildScenes({"A", "B"});
  // A built scene holds just one object named after it, so anything else found after a load was
  // either carried over or made by the test.
  world.SetSceneBuilder([](tw::World& w, const std::string& s) {
    w.CreateObject(s);
    return true;
  });
  ASSERT_TRUE(world.LoadSceneNow("A"));
  AdsManager* m = Manager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Manager(), m);
  // The "(Clone)" suffix shows the manager was instantiated from the template instead of being
  // built from nothing.
  EXPECT_EQ(m->gameObject()->name(), "AdsManager(Clone)");
  ASSERT_NE(m->transform().parent(), nullptr);
  EXPECT_EQ(m->transform().parent()->gameObject()->name(), "AdsManagerHolder");
  EXPECT_EQ(Count("Parent is AdsManagerHolder"), 1u);
  EXPECT_EQ(m->IncludedAdNetworks, (std::vector<N>{N::Adnet, N::Vidnet}));
  world.LoadScene("B");
  // LoadScene is followed by frames here, while LoadSceneNow above needs none before the next
  // step. By now the manager has had its first frame and is initialised, which decides how the
  // copy below is treated.
  Frames(2);
  EXPECT_EQ(world.activeSceneName(), "B");
  EXPECT_EQ(Manager(), m) << "kept across the scene load";
  // Another manager that comes up later stays a plain object of its scene.
  tw::Ref<tw::GameObject> second = world.Instantiate(*tw::Resources::LoadTemplate("AdsManager"));
  Frames(1);
  EXPECT_EQ(Manager(), m);
  EXPECT_EQ(second->transform().parent(), nullptr);
  EXPECT_EQ(Count("Parent is AdsManagerHolder"), 1u);
  world.LoadScene("A");
  Frames(2);
  // The Ref does not keep the object alive. It reads null once the object is destroyed, so the
  // test can still ask about the copy after its scene has gone.
  EXPECT_EQ(second.get(), nullptr) << "it went with its scene";
  EXPECT_EQ(Manager(), m);
}

// The counterpart of the late copy above: no frame runs between making the manager and
// instantiating the copy. The copy is parented to the holder at once, but it is gone only after
// the next frame, so the parent has to be checked first.
TEST_F(AdsFixture, ASecondManagerUnderTheHolderBeforeInitialisationGoes) {
  Start(Quick());
  AdsManager* m = Manager();
  ASSERT_NE(m, nullptr);
  // Before the first frame (no initialisation yet) a second copy joins the holder and goes.
  tw::Ref<tw::GameObject> second = world.Instantiate(*tw::Resources::LoadTemplate("AdsManager"));
  EXPECT_EQ(second->transform().parent()->gameObject()->name(), "AdsManagerHolder");
  Frames(1);
  EXPECT_EQ(second.get(), nullptr);
  EXPECT_EQ(Manager(), m);
}

// Shutdown raises the static quitting flag. From then on LiveInstance() gives null, and Manager()
// also returns null instead of making a new manager, so callers must expect null during teardown.
TEST_F(AdsFixture, OnceQuittingNoManagerIsMade) {
  Start(Quick());
  ASSERT_NE(Manager(), nullptr);
  world.Shutdown();
  EXPECT_TRUE(AdsManager::isApplicationQuitting);
  EXPECT_EQ(AdsManager::LiveInstance(), nullptr);
  EXPECT_EQ(Manager(), nullptr);
}

// Three requests to initialise, two by hand and one from the manager's first frame, must add up to
// one. Each network's ready line and each load is counted, so a repeated initialisation would show
// as a doubled count.
TEST_F(AdsFixture, TheNetworksAreInitialisedOnceAndTheFirstNetworksAdsRequested) {
  Start(Quick());
  AdsManager* m = Manager();
  m->FncInitializeAdNetworks();
  m->FncInitializeAdNetworks();
  Frames(2);  // the manager's own first frame asks again
  Seconds(0.5);
  EXPECT_TRUE(AdsManager::isInitialized);
  EXPECT_EQ(Count("ads sandbox: the first network is ready (app adnet-app~torqway-0001)"), 1u);
  EXPECT_EQ(Count("ads sandbox: the second network is ready (game 4400123)"), 1u);
  EXPECT_EQ(Count("HandleInterstitialLoaded event received"), 2u) << "interstitial and splash";
  EXPECT_EQ(Count("HandleRewardedAdLoaded event received"), 1u);
  EXPECT_EQ(Count("HandleAdLoaded event received"), 0u) << "no banner at initialisation";
  EXPECT_TRUE(m->adnetInterstitial->IsLoaded());
  EXPECT_TRUE(m->adnetInterstitialSplash->IsLoaded());
  EXPECT_TRUE(m->adnetRewardedAd->IsLoaded());
}

// Test mode replaces identifiers during initialisation, so the flags are set before that call. The
// zone "bonus" is there to be overwritten: it must come out as "rewardedVideo", while the authored
// game id survives.
TEST_F(AdsFixture, TestModeTakesThePublishedIdentifiers) {
  Start(Quick());
  AdsManager* m = Manager();
  m->ClsAdnet.IsTest = true;
  m->ClsVidnet.IsTest = true;
  m->ClsVidnet.RewardedZone = "bonus";
  m->FncInitializeAdNetworks();
  EXPECT_EQ(m->ClsAdnet.AppId, ProductInfo::TestAdnetAppId);
  EXPECT_EQ(m->ClsAdnet.BannerId, ProductInfo::TestAdnetBannerId);
  EXPECT_EQ(m->ClsAdnet.InterstitialId, ProductInfo::TestAdnetInterstitialId);
  EXPECT_EQ(m->ClsAdnet.InterstitialSplashId, ProductInfo::TestAdnetInterstitialId)
      << "the splash gets the interstitial's test id";
  EXPECT_EQ(m->ClsAdnet.RewardedVideoId, ProductInfo::TestAdnetRewardedVideoId);
  EXPECT_EQ(m->ClsVidnet.AppId, "4400123") << "an authored game id is kept";
  EXPECT_EQ(m->ClsVidnet.RewardedZone, "rewardedVideo");

  // A second game with its own manager, since the first has already been initialised and would not
  // run its setup again.
  AdsGame other;
  other.Start(Quick());
  AdsManager* n = other.Manager();
  n->ClsVidnet.IsTest = true;
  n->ClsVidnet.AppId = "";
  n->FncInitializeAdNetworks();
  EXPECT_EQ(n->ClsVidnet.AppId, ProductInfo::TestVidnetAppId) << "an empty one is filled";
  // The production identifiers come from the product's settings.
  n->FncGetAdIdsFromProductInfo();
  EXPECT_EQ(n->ClsAdnet.AppId, ProductInfo::AdnetAppId);
  EXPECT_EQ(n->ClsAdnet.InterstitialSplashId, ProductInfo::AdnetInterstitialSplashId);
  // The game id was filled with the test one just above. Taking the product's settings replaces it
  // although it is no longer empty, unlike the fill in test mode.
  EXPECT_EQ(n->ClsVidnet.AppId, ProductInfo::VidnetAppId);
  EXPECT_EQ(n->ClsVidnet.RewardedZone, "rewardedVideo") << "not touched";
}

// ---- the choice of network

enum class Kind { Interstitial, Splash, Rewarded };

// One row of the choice table: a request, the state of both networks, and what must follow. The
// list is tried from its front, so its order is the priority.
struct ChoiceCase {
  Kind kind;
  std::vector<N> list;
  // Turned into fill rates of "1" or "0" when the game starts. adnetReady sets both the
  // interstitial and the rewarded rate, so the splash follows it too; vidnetReady sets the second
  // network's single rate.
  bool adnetReady, vidnetReady;
  const char* routine;             // chosen, or "null"
  std::vector<std::string> lines;  // logged by the walk, in order
};

// Runs each row in a fresh game and checks the stored routine, the log of the walk and the ad on
// screen. With an empty list, Adnet unready and Vidnet ready, an interstitial request logs "null"
// for Adnet, then ShowVidnetInterstitial for Vidnet, and stops there.
TEST(NetworkChoice, TheFirstReadyNetworkOfTheListWins) {
  const std::string I = "delegateShowInterstitial = ", S = "delegateShowInterstitialSplash = ",
                    R = "delegateShowRewarded = ";
  // The second network has no splash routine of its own, so splash rows that fall to it expect
  // ShowVidnetInterstitial, logged under the splash prefix.
  const ChoiceCase cases[] = {
      // An empty list is the manager's own (Adnet, Vidnet).
      {Kind::Interstitial, {}, true, true, "ShowAdnetInterstitial", {I + "ShowAdnetInterstitial"}},
      {Kind::Interstitial, {}, false, true, "ShowVidnetInterstitial",
       {I + "null", I + "ShowVidnetInterstitial"}},
      {Kind::Interstitial, {N::Vidnet, N::Adnet}, true, true, "ShowVidnetInterstitial",
       {I + "ShowVidnetInterstitial"}},
      {Kind::Interstitial, {N::Adnet, N::Vidnet}, true, true, "ShowAdnetInterstitial",
       {I + "ShowAdnetInterstitial"}},
      {Kind::Interstitial, {N::None, N::Vidnet}, true, true, "ShowVidnetInterstitial",
       {I + "null", I + "ShowVidnetInterstitial"}},
      {Kind::Interstitial, {N::None}, true, true, "null", {I + "null"}},
      {Kind::Interstitial, {N::Adnet, N::Vidnet}, false, false, "null", {I + "null", I + "null"}},
      {Kind::Splash, {}, true, true, "ShowAdnetInterstitialSplash",
       {S + "ShowAdnetInterstitialSplash"}},
      {Kind::Splash, {N::Vidnet, N::Adnet}, true, true, "ShowVidnetInterstitial",
       {S + "ShowVidnetInterstitial"}},
      {Kind::Splash, {N::Adnet, N::Vidnet}, false, true, "ShowVidnetInterstitial",
       {S + "null", S + "ShowVidnetInterstitial"}},
      {Kind::Splash, {N::None}, true, true, "null", {S + "null"}},
      {Kind::Rewarded, {}, true, true, "ShowAdnetRewardedAd", {R + "ShowAdnetRewardedAd"}},
      {Kind::Rewarded, {N::Vidnet, N::Adnet}, true, true, "ShowVidnetRewarded",
       {R + "ShowVidnetRewarded"}},
      // The rewarded walk logs nothing for the entries that lose.
      {Kind::Rewarded, {N::None, N::Adnet, N::Vidnet}, false, true, "ShowVidnetRewarded",
       {R + "ShowVidnetRewarded"}},
      {Kind::Rewarded, {N::None}, true, true, "null", {}},
      {Kind::Rewarded, {N::Adnet, N::Vidnet}, false, false, "null", {}},
  };
  std::vector<std::string> lines;
  // rfind with position 0 is a starts-with test. It keeps only the lines about the choice, so that
  // load and show messages do not upset the exact comparison below.
  tw::Log::SetSink([&lines](tw::LogLevel, std::string_view l) {
    if (l.rfind("delegateShow", 0) == 0) lines.emplace_back(l);
  });
  int i = 0;
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(i++));
    AdsGame g;
    const char* adnetRate = c.adnetReady ? "1" : "0";
    g.Start(Quick({{"InterstitialFillRate", adnetRate},
                   {"RewardedFillRate", adnetRate},
                   {"VidnetFillRate", c.vidnetReady ? "1" : "0"}}));
    AdsManager* m = g.Manager();
    // Gives both networks time to initialise and finish loading. Asked earlier, a network meant to
    // be ready could still lose its turn.
    g.Seconds(0.5);
    lines.clear();
    AdsManager::ManagerRoutine chosen = nullptr;
    switch (c.kind) {
      case Kind::Interstitial:
        m->FncShowInterstitial(c.list);
        chosen = m->delegateShowInterstitial;
        break;
      case Kind::Splash:
        m->FncShowInterstitialSplash(c.list);
        chosen = m->delegateShowInterstitialSplash;
        break;
      case Kind::Rewarded:
        // The availability check must agree with the choice that follows, so it is true exactly
        // when the row names a routine. It comes after lines.clear(), so it must not log a choice
        // line itself, and before the show, which uses the loaded ad.
        EXPECT_EQ(m->FncCheckRewardedAvailable(c.list), std::string(c.routine) != "null");
        m->FncShowRewarded(c.list);
        chosen = m->delegateShowRewarded;
        break;
    }
    EXPECT_STREQ(AdsManager::RoutineName(chosen), c.routine);
    EXPECT_EQ(lines, c.lines);
    // The chosen routine ran: its ad is on the screen.
    g.Frames(1);
    const std::string shown = g.FullScreen();
    // The expected screen follows from the routine's name. Either Vidnet routine shows "video",
    // even for an interstitial or splash request; an Adnet routine shows "rewarded" for rewarded
    // requests and "interstitial" for the other two kinds.
    if (std::string(c.routine) == "null")
      EXPECT_EQ(shown, "");
    else if (std::string(c.routine).find("Vidnet") != std::string::npos)
      EXPECT_EQ(shown, "video");
    else
      EXPECT_EQ(shown, c.kind == Kind::Rewarded ? "rewarded" : "interstitial");
  }
  // The sink holds a reference to the local lines vector, so it has to be removed before the
  // vector goes out of scope.
  tw::Log::SetSink({});
}

// ---- banners

TEST(BannerPositionMapping, IsTheNetworksOrderOfPositions) {
  struct Case {
    BannerPositions p;
    int code;
  } cases[] = {{BannerPositions::Top, 0},        {BannerPositions::Bottom, 1},
               {BannerPositions::TopLeft, 2},    {BannerPositions::TopRight, 3},
               {BannerPositions::BottomLeft, 4}, {BannerPositions::BottomRight, 5},
               {BannerPositions::Center, 6}};
  AdsGame g;
  g.Start(Quick());
  AdsManager* m = g.Manager();
  g.Seconds(0.2);
  // The type stays Simple throughout, so after the first load the same view is moved from one
  // position to the next. That is why exactly one visible banner is expected on each pass.
  for (const Case& c : cases) {
    m->FncShowBanner({}, BannerTypes::Simple, c.p);
    g.Seconds(0.2);
    EXPECT_EQ(m->adnetBannerPosition, c.code) << BannerPositionsName(c.p);
    EXPECT_EQ(m->GetBannerPosition(), c.p);
    const auto banners = g.VisibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].positionCode, c.code) << "the view shows at the code";
  }
  m->FncShowBanner({}, BannerTypes::Simple, BannerPositions::None);
  EXPECT_EQ(m->bannerPosition, BannerPositions::None);
  // 6 is the code left by Center, the last row of the table. Adding a row after it would change
  // the number expected here.
  EXPECT_EQ(m->adnetBannerPosition, 6) << "None leaves the code as it was";
}

// Walks one banner through its life: first request, hide, move, change of type, destroy, new
// request. The load counts are running totals, so each step relies on those before it; heard is
// cleared between steps to isolate what each one tells the panels.
TEST_F(AdsFixture, BannerRulesSameTypeShowsTheExistingBannerAndDestroyForgetsTheChoice) {
  Start(Quick());
  AdsManager* m = Manager();
  std::vector<std::pair<BannerPositions, bool>> heard;
  // The address of heard serves as the listener's key, and the lambda writes into that same
  // vector.
  m->DelBannerAffectedPanels.Add(&heard, [&heard](BannerPositions p, bool on) {
    heard.emplace_back(p, on);
  });
  Seconds(0.2);
  // Before any banner was asked for, hiding and destroying do nothing.
  m->FncHideBanner();
  m->FncDestroyBanner();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(m->delegateShowBanner, nullptr);

  m->FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Bottom);
  EXPECT_STREQ(AdsManager::RoutineName(m->delegateShowBanner), "RequestAdnetBanner");
  EXPECT_TRUE(heard.empty()) << "the panels hear when it has loaded";
  Seconds(0.2);
  using P = std::pair<BannerPositions, bool>;
  EXPECT_EQ(heard, (std::vector<P>{{BannerPositions::Bottom, true}}));
  EXPECT_EQ(Count("HandleAdLoaded event received"), 1u);
  EXPECT_EQ(Count("Ad Height: 108, width: 1280"), 1u);
  // Kept only to compare identity: after the move to TopRight the manager must still hold this
  // very view. It is not used once the type changes and the view is replaced.
  const tw::AdnetBannerView* view = m->adnetBannerView.get();

  // The same type at another position: the same view moves and shows, at once, no request.
  heard.clear();
  m->FncHideBanner();
  EXPECT_EQ(heard, (std::vector<P>{{BannerPositions::Bottom, false}}));
  EXPECT_TRUE(VisibleBanners().empty());
  heard.clear();
  m->FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::TopRight);
  // No frame has run since the call, so the panels are told synchronously when an existing view is
  // shown. On a first request they hear only after the load.
  EXPECT_EQ(heard, (std::vector<P>{{BannerPositions::TopRight, true}}));
  EXPECT_EQ(m->adnetBannerView.get(), view);
  ASSERT_EQ(VisibleBanners().size(), 1u);
  EXPECT_EQ(VisibleBanners()[0].positionCode, 3);
  // Longer than the 0.2 seconds a load was given above, so a needless second request would have
  // had time to raise the count.
  Seconds(0.5);
  EXPECT_EQ(Count("HandleAdLoaded event received"), 1u) << "no new request";

  // Another type: a new view by a new request.
  m->FncShowBanner({}, BannerTypes::Smart, BannerPositions::Top);
  Seconds(0.2);
  EXPECT_EQ(Count("HandleAdLoaded event received"), 2u);
  EXPECT_EQ(Count("Ad Height: 64, width: 1280"), 1u);
  ASSERT_EQ(service->SandboxStatus()->banners.size(), 1u) << "the old view was destroyed";

  // Destroy: the choice is forgotten, so the next show asks anew.
  heard.clear();
  m->FncDestroyBanner();
  EXPECT_EQ(heard, (std::vector<P>{{BannerPositions::Top, false}}));
  EXPECT_EQ(m->delegateShowBanner, nullptr);
  EXPECT_EQ(m->adnetBannerView, nullptr);
  // The manager drops its view at once, but the service's list of banners is checked only after a
  // frame has passed.
  Frames(1);
  EXPECT_TRUE(service->SandboxStatus()->banners.empty());
  // Same type and position as before the destroy, yet the load count rises from 2 to 3. Had the
  // banner only been hidden, its existing view would have been shown again.
  m->FncShowBanner({}, BannerTypes::Smart, BannerPositions::Top);
  Seconds(0.2);
  EXPECT_EQ(Count("HandleAdLoaded event received"), 3u);

  // A list without the first network chooses nothing new (the earlier choice runs).
  m->FncDestroyBanner();
  m->FncRequestBanner({N::Vidnet});
  EXPECT_EQ(m->delegateShowBanner, nullptr);
}

// A fill rate of 0 makes the load fail. The panels then hear false for the requested position
// although no banner ever appeared, and five seconds with a count of one show that nothing
// retries.
TEST_F(AdsFixture, AFailedBannerSetsThePanelsBackAndIsNotAskedForAgain) {
  Start(Quick({{"BannerFillRate", "0"}, {"FailureMessages", "No fill."}}));
  AdsManager* m = Manager();
  std::vector<std::pair<BannerPositions, bool>> heard;
  m->DelBannerAffectedPanels.Add(&heard, [&heard](BannerPositions p, bool on) {
    heard.emplace_back(p, on);
  });
  m->FncShowBanner({}, BannerTypes::Adaptive, BannerPositions::Top);
  Seconds(5);
  EXPECT_EQ(Count("HandleFailedToReceiveAd event received with message: No fill."), 1u);
  EXPECT_EQ(heard, (std::vector<std::pair<BannerPositions, bool>>{{BannerPositions::Top, false}}));
  // Removing a listener stops it hearing.
  m->DelBannerAffectedPanels.Remove(&heard);
  m->FncHideBanner();
  EXPECT_EQ(heard.size(), 1u);
}

// ---- loading again

TEST_F(AdsFixture, ClosedAdsAreReplacedAndFailedLoadsAreNotRetried) {
  // The loaded line is shared by interstitial and splash, so its count runs on: 2 after startup, 3
  // once the closed interstitial is replaced, 4 after the splash.
  Start(Quick());
  AdsManager* m = Manager();
  Seconds(0.3);
  ASSERT_EQ(Count("HandleInterstitialLoaded event received"), 2u);
  m->FncShowInterstitial();
  Seconds(1.1);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Seconds(0.3);
  EXPECT_EQ(Count("HandleInterstitialClosed event received"), 1u);
  EXPECT_EQ(Count("HandleInterstitialLoaded event received"), 3u) << "a fresh interstitial";
  EXPECT_TRUE(m->adnetInterstitial->IsLoaded());
  m->FncShowInterstitialSplash();
  Seconds(1.1);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Seconds(0.3);
  EXPECT_EQ(Count("HandleInterstitialLoaded event received"), 4u) << "a fresh splash";
  EXPECT_TRUE(m->adnetInterstitialSplash->IsLoaded());
  m->FncShowRewarded();
  Frames(1);
  // Skipping is enough to bring a replacement; the rewarded video need not be watched to its end.
  ASSERT_TRUE(Press("Btn_AdSkip"));
  Seconds(0.3);
  EXPECT_EQ(Count("HandleRewardedAdLoaded event received"), 2u) << "a fresh rewarded video";
  EXPECT_TRUE(m->adnetRewardedAd->IsLoaded());

  AdsGame failing;
  // The second game's messages land in the same lines vector that Count reads, so the first game's
  // are cleared before it starts.
  lines.clear();
  failing.Start(Quick({{"InterstitialFillRate", "0"}, {"RewardedFillRate", "0"},
                       {"FailureMessages", "Timeout"}}));
  AdsManager* f = failing.Manager();
  failing.Seconds(10);
  EXPECT_EQ(Count("HandleInterstitialFailedToLoad event received with message: Timeout"), 2u)
      << "interstitial and splash, once each";
  EXPECT_EQ(Count("HandleRewardedAdFailedToLoad event received with message: Timeout"), 1u);
  EXPECT_FALSE(f->adnetInterstitial->IsLoaded());
  // The list names only Adnet. The second network can still fill here, so the default list would
  // fall through to it and leave a routine chosen.
  f->FncShowInterstitial({N::Adnet});
  EXPECT_EQ(f->delegateShowInterstitial, nullptr);
}

// ---- rewarded outcomes

TEST_F(AdsFixture, TheFirstNetworksRewardedVideoReportsFinishedOnceAndThenNothingMore) {
  Start(Quick());
  AdsManager* m = Manager();
  std::vector<AdShowResult> heard;
  // The reward delegate is given its listener with Set and no key, unlike the banner delegate's
  // Add and Remove pair.
  m->DelRewardPlayer.Set([&heard](AdShowResult r) { heard.push_back(r); });
  Seconds(0.3);
  m->FncShowRewarded({N::Adnet});
  // Long enough to watch the video to its end, which is when the reward is earned. Finished comes
  // from that, and closing afterwards must not add a second outcome.
  Seconds(2.1);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Seconds(0.3);
  EXPECT_EQ(heard, std::vector<AdShowResult>{AdShowResult::Finished}) << "the close says nothing";
  EXPECT_TRUE(m->isRewardedAdFinished);
  EXPECT_EQ(Count("HandleRewardedAdRewarded event received for 10 coins"), 1u);
  // A later video closed early reports nothing either.
  m->FncShowRewarded({N::Adnet});
  Frames(1);
  ASSERT_TRUE(Press("Btn_AdSkip"));
  Seconds(0.3);
  // The silence depends on the earlier finished video: in the next test, where none came first,
  // the same skip reports Skipped.
  EXPECT_EQ(heard.size(), 1u);
  // Watched to the end again: Finished again.
  m->FncShowRewarded({N::Adnet});
  Seconds(2.1);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AdsFixture, ARewardedVideoSkippedOrNotLoadedReportsSkippedOrFailed) {
  Start(Quick());
  AdsManager* m = Manager();
  std::vector<AdShowResult> heard;
  m->DelRewardPlayer.Set([&heard](AdShowResult r) { heard.push_back(r); });
  Seconds(0.3);
  m->FncShowRewarded({N::Adnet});
  Seconds(1);
  ASSERT_TRUE(Press("Btn_AdSkip"));
  Seconds(0.3);
  EXPECT_EQ(heard, std::vector<AdShowResult>{AdShowResult::Skipped});
  EXPECT_FALSE(m->isRewardedAdFinished);

  AdsGame failing;
  failing.Start(Quick({{"RewardedFillRate", "0"}}));
  std::vector<AdShowResult> failed;
  failing.Manager()->DelRewardPlayer.Set([&failed](AdShowResult r) { failed.push_back(r); });
  // No video is asked for. The failed load at startup reports Failed by itself, which is why the
  // listener is set before time moves on.
  failing.Seconds(0.3);
  EXPECT_EQ(failed, std::vector<AdShowResult>{AdShowResult::Failed});
}

// Keeps a running list of outcomes for the second network: Skipped, then Finished, then Skipped
// again. The attempt while unready and the interstitial at the end must leave it at three.
TEST_F(AdsFixture, TheSecondNetworkReportsEveryRewardedOutcomeAndNoInterstitialOne) {
  Start(Quick());
  AdsManager* m = Manager();
  std::vector<AdShowResult> heard;
  m->DelRewardPlayer.Set([&heard](AdShowResult r) { heard.push_back(r); });
  Seconds(0.3);
  size_t mark = lines.size();
  m->FncShowRewarded({N::Vidnet});
  Frames(1);
  ASSERT_TRUE(Press("Btn_AdSkip"));
  Frames(1);
  EXPECT_EQ(heard, std::vector<AdShowResult>{AdShowResult::Skipped});
  // Since(mark) limits the check to what this showing logged: the choice first, then the outcome.
  EXPECT_EQ(Ours(Since(mark)), (std::vector<std::string>{"delegateShowRewarded = ShowVidnetRewarded",
                                                         "The ad was skipped before reaching the end."}));
  Seconds(0.3);
  m->FncShowRewarded({N::Vidnet});
  Seconds(2.1);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Frames(1);
  EXPECT_EQ(heard.back(), AdShowResult::Finished);
  EXPECT_EQ(lines.back(), "The ad was successfully shown.");
  // The placement is not ready right after its showing: shown by name, it fails.
  m->ShowVidnetAd("rewardedVideo");  // not ready: nothing is shown
  Frames(1);
  EXPECT_EQ(heard.size(), 2u);
  // The wait lets the placement become ready again, so this showing succeeds where the one just
  // before it, made too early, did nothing.
  Seconds(0.3);
  m->ShowRewardedAd();
  Frames(1);
  EXPECT_TRUE(Press("Btn_AdSkip"));
  Frames(1);
  EXPECT_EQ(heard.back(), AdShowResult::Skipped);
  // Its interstitial showings report nothing.
  Seconds(0.3);
  m->FncShowInterstitial({N::Vidnet});
  EXPECT_EQ(lines.back(), "Vidnet interstitial is shown.");
  Seconds(2.1);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Frames(1);
  EXPECT_EQ(heard.size(), 3u);

  AdsGame failing;
  // The ads still load; it is the showing that fails. The failure therefore comes from the show
  // call, unlike the fill-rate case in the previous test, where the load reports it.
  failing.Start(Quick({{"ShowFailRate", "1"}}));
  std::vector<AdShowResult> failed;
  failing.Manager()->DelRewardPlayer.Set([&failed](AdShowResult r) { failed.push_back(r); });
  failing.Seconds(0.3);
  failing.Manager()->ShowVidnetAd("");
  failing.Frames(1);
  EXPECT_EQ(failed, std::vector<AdShowResult>{AdShowResult::Failed});
  EXPECT_EQ(errors.back(), "The ad failed to be shown.");
}

// ---- the log lines

TEST_F(AdsFixture, EveryEventLogsItsLineWordForWord) {
  // The long initialisation keeps network events out of the log, so what appears after a mark
  // comes from the call under test. It also leaves nothing loaded, which the "not ready" rows at
  // the end of the table need.
  Start(Quick({{"InitSeconds", "100"}}));  // the networks stay quiet
  AdsManager* m = Manager();
  // Each row sets exactly one of the two member pointers and leaves the other null; the loop calls
  // whichever is set. Handlers that take a message are given "m", hence the ending of their lines.
  struct Case {
    void (AdsManager::*plain)();
    void (AdsManager::*withMessage)(const std::string&);
    const char* line;
  } cases[] = {
      {&AdsManager::HandleAdOpened, nullptr, "HandleAdOpened event received"},
      {&AdsManager::HandleAdClosed, nullptr, "HandleAdClosed event received"},
      {&AdsManager::HandleAdLeftApplication, nullptr, "HandleAdLeftApplication event received"},
      {nullptr, &AdsManager::HandleAdFailedToLoad,
       "HandleFailedToReceiveAd event received with message: m"},
      {&AdsManager::HandleInterstitialLoaded, nullptr, "HandleInterstitialLoaded event received"},
      {nullptr, &AdsManager::HandleInterstitialFailedToLoad,
       "HandleInterstitialFailedToLoad event received with message: m"},
      {&AdsManager::HandleInterstitialOpened, nullptr, "HandleInterstitialOpened event received"},
      {&AdsManager::HandleInterstitialClosed, nullptr, "HandleInterstitialClosed event received"},
      {&AdsManager::HandleInterstitialLeftApplication, nullptr,
       "HandleInterstitialLeftApplication event received"},
      {&AdsManager::HandleInterstitialSplashLoaded, nullptr,
       "HandleInterstitialLoaded event received"},
      {nullptr, &AdsManager::HandleInterstitialSplashFailedToLoad,
       "HandleInterstitialFailedToLoad event received with message: m"},
      {&AdsManager::HandleInterstitialSplashOpened, nullptr,
       "HandleInterstitialOpened event received"},
      {&AdsManager::HandleInterstitialSplashClosed, nullptr,
       "HandleInterstitialClosed event received"},
      {&AdsManager::HandleInterstitialSplashLeftApplication, nullptr,
       "HandleInterstitialLeftApplication event received"},
      {&AdsManager::HandleRewardedAdLoaded, nullptr, "HandleRewardedAdLoaded event received"},
      {nullptr, &AdsManager::HandleRewardedAdFailedToLoad,
       "HandleRewardedAdFailedToLoad event received with message: m"},
      {&AdsManager::HandleRewardedAdOpening, nullptr, "HandleRewardedAdOpening event received"},
      {nullptr, &AdsManager::HandleRewardedAdFailedToShow,
       "HandleRewardedAdFailedToShow event received with message: m"},
      {&AdsManager::HandleRewardedAdClosed, nullptr, "HandleRewardedAdClosed event received"},
      {&AdsManager::ShowAdnetInterstitial, nullptr, "Interstitial is not ready yet."},
      {&AdsManager::ShowAdnetInterstitialSplash, nullptr, "Interstitial Splash is not ready yet."},
      {&AdsManager::ShowAdnetRewardedAd, nullptr, "Reward based video ad is not ready yet"},
      {&AdsManager::ShowVidnetInterstitial, nullptr, "Vidnet interstitial is not loaded yet."},
  };
  for (const Case& c : cases) {
    const size_t mark = lines.size();
    if (c.plain)
      (m->*c.plain)();
    else
      (m->*c.withMessage)("m");
    const auto said = Ours(Since(mark));
    // Stops the test before front() is called on an empty vector. Only the first line is compared,
    // so a handler may log more after it.
    ASSERT_FALSE(said.empty()) << c.line;
    EXPECT_EQ(said.front(), c.line);
  }
  size_t mark = lines.size();
  // Two amounts to pin the number format: 2.5 keeps its fraction, while 10 is written without a
  // decimal point.
  m->HandleUserEarnedReward({2.5, "gems"});
  m->HandleUserEarnedReward({10, "coins"});
  EXPECT_EQ(Ours(Since(mark)), (std::vector<std::string>{
                                   "HandleRewardedAdRewarded event received for 2.5 gems",
                                   "HandleRewardedAdRewarded event received for 10 coins"}));
  mark = lines.size();
  // Asks for a banner first, so that the loaded handler, called by hand, has a view whose size it
  // can report. Simple gives 640 by 100.
  m->FncShowBanner({}, BannerTypes::Simple, BannerPositions::Top);
  m->HandleAdLoaded();
  EXPECT_EQ(Ours(Since(mark)), (std::vector<std::string>{"HandleAdLoaded event received",
                                                         "Ad Height: 100, width: 640"}));
  // Failures go to the errors list and the other outcomes to lines, so each list needs its own
  // mark. Of the three outcomes sent below, one is expected in errors and two in lines, in the
  // order they were sent.
  const size_t errorMark = errors.size();
  mark = lines.size();
  m->VidnetAdCallbackHandleShowResult(AdShowResult::Failed);
  m->VidnetAdCallbackHandleShowResult(AdShowResult::Skipped);
  m->VidnetAdCallbackHandleShowResult(AdShowResult::Finished);
  EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<long>(errorMark), errors.end()),
            std::vector<std::string>{"The ad failed to be shown."});
  EXPECT_EQ(Ours(Since(mark)), (std::vector<std::string>{"The ad was skipped before reaching the end.",
                                                         "The ad was successfully shown."}));
}

}  // namespace
}  // namespace ads_test
