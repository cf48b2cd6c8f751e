// The first network's sandbox against its contract: initialisation and loads after their delays,
// fill rates and failure texts from its own seeded generator, banners of the three sizes at the
// seven positions, interstitials and rewarded videos over the game with their countdowns and
// buttons, and every event delivered at the end of a frame.
#include <gtest/gtest.h>

#include <set>

#include "SandboxTestSupport.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/SandboxClients.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ads_test {
namespace {

// Records the events of one ad and when they came (real seconds of the World).
struct EventLog {
  // Add appends to both vectors together, so times[i] is the moment of events[i]; TimeOf relies on
  // that pairing.
  std::vector<std::string> events;
  std::vector<double> times;
  // Must be set before the first event arrives, because Add reads the clock through it. The two ad
  // helpers below set it; tests that watch a banner view set it by hand.
  const tw::World* world = nullptr;
  void Add(const std::string& e) {
    events.push_back(e);
    times.push_back(world->time().unscaledTime);
  }
  bool Has(const std::string& e) const {
    return std::find(events.begin(), events.end(), e) != events.end();
  }
  // Gives the time of the first entry with that text, so a repeated event does not move the
  // result. The -1 for an event that did not come is earlier than the start of any measurement, so
  // the timing checks fail on it as well.
  double TimeOf(const std::string& e) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] == e) return times[i];
    return -1;
  }
};

// The callbacks keep a reference to the log, so the log must outlive the ad. A test that declares
// its log before the ad gets this from the reverse order of destruction.
void Watch(tw::AdnetAdEvents& e, EventLog& log) {
  e.OnAdLoaded = [&log] { log.Add("loaded"); };
  e.OnAdFailedToLoad = [&log](const std::string& m) { log.Add("failed: " + m); };
  e.OnAdOpening = [&log] { log.Add("opening"); };
  e.OnAdClosed = [&log] { log.Add("closed"); };
}

std::unique_ptr<tw::AdnetInterstitial> Interstitial(Sandbox& s, EventLog& log) {
  auto ad = s.adnet->CreateInterstitial("adnet/unit");
  log.world = &s.world;
  Watch(ad->events, log);
  ad->OnAdLeavingApplication = [&log] { log.Add("leaving"); };
  return ad;
}

std::unique_ptr<tw::AdnetRewardedAd> Rewarded(Sandbox& s, EventLog& log) {
  auto ad = s.adnet->CreateRewardedAd(tw::kAdnetTestRewardedVideoId);
  log.world = &s.world;
  Watch(ad->events, log);
  ad->OnAdFailedToShow = [&log](const std::string& m) { log.Add("failed to show: " + m); };
  ad->OnUserEarnedReward = [&log](const tw::AdnetReward& r) {
    // The cast keeps the entry a whole number, so tests can match it as plain text such as "reward
    // 25 gems".
    log.Add("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
  };
  return ad;
}

class SandboxAdnet : public SandboxFixture {
 protected:
  // This member and the next hide the free functions of the same name inside the tests. Code there
  // that works on a second Sandbox must therefore write ads_test:: in front.
  std::unique_ptr<tw::AdnetInterstitial> Interstitial(EventLog& log) {
    return ads_test::Interstitial(*this, log);
  }
  std::unique_ptr<tw::AdnetRewardedAd> Rewarded(EventLog& log) {
    return ads_test::Rewarded(*this, log);
  }
};

TEST_F(SandboxAdnet, InitialisationAndLoadsCompleteAfterTheirDelays) {
  Start({{"InitSeconds", "0.5"}, {"LoadSeconds", "1"}});
  EventLog early, late;
  auto a = Interstitial(early);
  a->LoadAd({});  // before the network is started: it waits for it
  // Longer than both delays together (0.5 + 1 = 1.5 s), so the silence can only come from the
  // network not being started.
  Seconds(2);
  EXPECT_FALSE(early.Has("loaded")) << "a network that was never started loads nothing";
  adnet->Initialize("app");
  const double started = Now();
  Seconds(0.4);
  auto b = Interstitial(late);
  b->LoadAd({});  // while the network starts
  EXPECT_FALSE(a->IsLoaded());
  Seconds(2);
  ASSERT_TRUE(early.Has("loaded"));
  ASSERT_TRUE(late.Has("loaded"));
  // Ready at 0.5 s, loaded a second later: within the frame (0.02 s) that passes the time.
  EXPECT_NEAR(early.TimeOf("loaded") - started, 1.5, 0.021);
  // This load was asked for 0.4 s after the start, yet it completes at 0.5 + 1 = 1.5 s like the
  // earlier one. A delay counted from the request itself would give 1.4 s, well outside the
  // tolerance.
  EXPECT_NEAR(late.TimeOf("loaded") - started, 1.5, 0.021);
  EXPECT_TRUE(a->IsLoaded());
  // Loading again later takes the load delay alone.
  EventLog again;
  auto c = Interstitial(again);
  const double asked = Now();
  c->LoadAd({});
  Seconds(1.1);
  // If the start delay were added again, the load would need 1.5 s, the 1.1 s run would end
  // without it, and TimeOf would return -1.
  EXPECT_NEAR(again.TimeOf("loaded") - asked, 1.0, 0.021);
}

TEST_F(SandboxAdnet, FillRateAndFailureTextsComeFromItsOwnSeededGenerator) {
  // Runs forty interstitial loads on the given sandbox and returns the first event of each, in the
  // order of the requests. That order matters: two runs are compared entry by entry.
  auto outcomes = [](Sandbox& f, const Overrides& o) {
    f.Start(o);
    f.adnet->Initialize("app");
    std::vector<std::string> out;
    std::vector<std::unique_ptr<tw::AdnetInterstitial>> ads;
    // Sized once, before any ad is watched: the callbacks point at the elements, and a vector that
    // grew would move them.
    std::vector<EventLog> logs(40);
    for (EventLog& l : logs) {
      ads.push_back(ads_test::Interstitial(f, l));
      ads.back()->LoadAd({});
    }
    // The overrides here set no delays, so this wait has to cover the sandbox's default start and
    // load. An ad still silent afterwards is listed as an empty string, which the checks below
    // reject.
    f.Seconds(2);
    for (const EventLog& l : logs) out.push_back(l.events.empty() ? "" : l.events.front());
    // The logs were declared after the ads and would be destroyed first, so the ads are dropped by
    // hand while the logs their callbacks refer to still exist.
    ads.clear();
    return out;
  };
  const Overrides half = {{"InterstitialFillRate", "0.5"}, {"Seed", "11"},
                          {"FailureMessages", "No fill.|Timeout"}};
  Sandbox other;
  const auto a = outcomes(*this, half);
  const auto b = outcomes(other, half);
  EXPECT_EQ(a, b) << "the same seed gives the same fills";
  const std::set<std::string> kinds(a.begin(), a.end());
  // Forty loads at a rate of one half have to produce a fill and each of the two texts separated
  // by the bar. An empty entry from an unanswered load would make the set differ.
  EXPECT_EQ(kinds, (std::set<std::string>{"loaded", "failed: No fill.", "failed: Timeout"}));
  // The game's generator is never drawn from.
  tw::Random fresh(1);
  // The world's generator must still give the first number of one seeded with 1; a single draw by
  // the sandbox would have moved it on. The check depends on the world starting from that same
  // seed.
  EXPECT_EQ(world.random().NextU32(), fresh.NextU32());

  Sandbox never, always;
  for (const auto& e : outcomes(never, {{"InterstitialFillRate", "0"}}))
    EXPECT_EQ(e, "failed: No fill.");
  for (const auto& e : outcomes(always, {{"InterstitialFillRate", "1"}})) EXPECT_EQ(e, "loaded");
}

TEST(AdnetBannerSizes, AsTheNetworkWouldGiveThem) {
  using S = tw::AdnetAdSize;
  struct Case {
    S size;
    tw::Vec2 screen;
    tw::Vec2 pixels;
  } cases[] = {
      {S::Banner(), {1280, 720}, {640, 100}},
      {S::SmartBanner(), {1280, 720}, {1280, 64}},
      {S::SmartBanner(), {720, 1280}, {720, 100}},
      {S::SmartBanner(), {720, 1600}, {720, 180}},  // a tall screen: 90 dp high
      {S::CurrentOrientationAnchoredAdaptive(S::kAdnetFullWidth), {1280, 720}, {1280, 108}},
      {S::CurrentOrientationAnchoredAdaptive(S::kAdnetFullWidth), {720, 1280}, {720, 112}},
      {S::CurrentOrientationAnchoredAdaptive(S::kAdnetFullWidth), {1920, 1080}, {1920, 162}},
      {S::CurrentOrientationAnchoredAdaptive(320), {1280, 720}, {640, 100}},
      {S::CurrentOrientationAnchoredAdaptive(S::kAdnetFullWidth), {320, 240}, {320, 50}},
      {S::SmartBanner(), {320, 240}, {320, 32}},
  };
  for (const Case& c : cases) {
    // Pixels per dp, taken from the shorter side and not below 1. On 1280 x 720 it is 720 / 360 =
    // 2, so the 640 x 100 banner is 320 x 50 dp. On 320 x 240 the quotient 0.67 is raised to 1,
    // and the smart banner's 32 pixels are 32 dp.
    const float density = std::max(1.0f, std::min(c.screen.x, c.screen.y) / 360.0f);
    const tw::Vec2 got = tw::AdnetBannerPixels(c.size, c.screen, density);
    EXPECT_EQ(got, c.pixels) << static_cast<int>(c.size.kind) << " at " << c.screen.x << "x"
                             << c.screen.y << ": " << got.x << "x" << got.y;
  }
}

TEST_F(SandboxAdnet, BannersAreDrawnAtTheSevenPositionsAndReportTheirSize) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}});
  adnet->Initialize("app");
  // Top-left corners of a 640 x 100 banner on 1280 x 720 pixels, by position code.
  const tw::Vec2 corners[] = {{320, 0}, {320, 620}, {0, 0}, {640, 0}, {0, 620}, {640, 620}, {320, 310}};
  for (int code = 0; code < 7; ++code) {
    EventLog log;
    log.world = &world;
    auto view = adnet->CreateBannerView(tw::kAdnetTestBannerId, tw::AdnetAdSize::Banner(), code);
    Watch(view->events, log);
    // The size is known before the load, so a game can lay out its screen around a banner that has
    // not arrived yet.
    EXPECT_EQ(view->GetWidthInPixels(), 640);
    EXPECT_EQ(view->GetHeightInPixels(), 100);
    view->LoadAd({});
    EXPECT_FALSE(Shown("Btn_AdBanner")) << "nothing shows before the banner loads";
    Seconds(0.2);
    ASSERT_TRUE(log.Has("loaded"));
    ASSERT_TRUE(Shown("Btn_AdBanner")) << "a loaded banner shows by itself";
    ui->Layout();
    const tw::Rect r = world.Find("Btn_AdBanner")->GetComponent<tw::UiRect>()->rect();
    // The expected corners follow from the space left over: code 1 sits at y = 720 - 100 = 620,
    // and code 6 is centred at (1280 - 640) / 2 = 320 and (720 - 100) / 2 = 310.
    EXPECT_EQ(tw::Vec2(r.x, r.y), corners[code]) << "code " << code;
    EXPECT_EQ(tw::Vec2(r.w, r.h), tw::Vec2(640, 100));
    // The overlay's own calculation is checked against the same table as the drawn object, so the
    // two cannot drift apart unnoticed.
    const tw::Rect want = tw::AdOverlay::BannerRect({code, {640, 100}}, {1280, 720});
    EXPECT_EQ(tw::Vec2(want.x, want.y), corners[code]);
    // Moved to the next position, hidden, shown, destroyed.
    const int next = (code + 1) % 7;
    // The index wraps from 6 to 0, so the loop reaches each position once by creation and once by
    // a move.
    view->SetPosition(next);
    // No frame runs between the move and the reading of the rectangle, so the layout is brought up
    // to date by hand.
    ui->Layout();
    const tw::Rect moved = world.Find("Btn_AdBanner")->GetComponent<tw::UiRect>()->rect();
    EXPECT_EQ(tw::Vec2(moved.x, moved.y), corners[next]);
    view->Hide();
    EXPECT_FALSE(Shown("Btn_AdBanner"));
    view->Show();
    EXPECT_TRUE(Shown("Btn_AdBanner"));
    view->Destroy();
    Frames(1);
    EXPECT_FALSE(Shown("Btn_AdBanner"));
    // Nothing may be left over here, or the next pass could find the previous banner under the
    // same object name.
    EXPECT_EQ(service->SandboxStatus()->banners.size(), 0u);
  }
  // A destroyed view raises nothing more, even for a load under way.
  EventLog log;
  log.world = &world;
  auto view = adnet->CreateBannerView("b", tw::AdnetAdSize::SmartBanner(), 0);
  Watch(view->events, log);
  view->LoadAd({});
  // Destroyed before a frame has run, so the 0.1 s load is still pending; the half second after it
  // gives a late event time to appear.
  view->Destroy();
  Seconds(0.5);
  EXPECT_TRUE(log.events.empty());
  // The position is checked even on a destroyed view, and a code outside the range is reported in
  // the error log.
  view->SetPosition(9);
  EXPECT_EQ(errors.back(), "ads sandbox: no banner position 9 (the positions are 0 to 6)");
}

TEST_F(SandboxAdnet, AnInterstitialShowsOnceWithItsCountdownAndReportsAtTheEndOfTheFrame) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.5"}, {"InterstitialSeconds", "3"}});
  adnet->Initialize("app");
  EventLog log;
  auto ad = Interstitial(log);
  // Unlike a rewarded ad, which reports a failure to show, an interstitial that is not loaded
  // ignores the call without an event.
  ad->Show();  // not loaded: nothing
  EXPECT_EQ(FullScreen(), "");
  ad->LoadAd({});
  Seconds(0.6);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  EXPECT_EQ(FullScreen(), "interstitial");
  // Show uses up the load at once, while the ad is still on the screen, not when it closes.
  EXPECT_FALSE(ad->IsLoaded()) << "an ad shows once";
  EXPECT_FALSE(log.Has("opening")) << "events wait for the end of the frame";
  Frames(1);
  EXPECT_TRUE(log.Has("opening"));
  EXPECT_FALSE(Shown("Btn_AdClose")) << "the countdown runs first";
  EXPECT_FALSE(Press("Btn_AdClose"));
  // About one 0.02 s frame into the three seconds the text still reads 3, so a started second
  // counts in full and is not cut down to 2.
  EXPECT_EQ(world.Find("Txt_AdCountdown")->GetComponentInChildren<tw::Text>()->text, "Close in 3 s");
  EXPECT_TRUE(Press("Btn_AdVisit"));
  Frames(1);
  EXPECT_TRUE(log.Has("leaving"));
  // Visiting the advertiser leaves the ad open; its countdown runs on, and the close button
  // appears after it.
  Seconds(3);
  ASSERT_TRUE(Shown("Btn_AdClose"));
  EXPECT_FALSE(Shown("Btn_AdSkip")) << "an interstitial has no skip";
  ASSERT_TRUE(Press("Btn_AdClose"));
  // The press takes effect on the overlay, but the callback is held back until the frame ends,
  // just as with the opening.
  EXPECT_FALSE(log.Has("closed"));
  Frames(1);
  EXPECT_TRUE(log.Has("closed"));
  EXPECT_EQ(FullScreen(), "");
  EXPECT_FALSE(Shown("Btn_AdClose"));
  ad->Show();
  EXPECT_EQ(FullScreen(), "") << "shown once; it needs another load";
}

// A button covering the game's screen, and a component reading a key every frame.
class KeyReader : public tw::Component {
 public:
  // Copies the input state as the world sees it in this frame. The two fields keep their last
  // values between frames, so a test must step a frame before reading them.
  void OnFrame() override {
    if (auto* in = world().service<tw::Input>()) {
      held = in->GetKey(tw::Key::Space);
      pointer = in->GetMouseButton(0);
    }
  }
  bool held = false, pointer = false;
};
TW_LOCAL_COMPONENT(KeyReader) {}

TEST_F(SandboxAdnet, AFullScreenAdTakesThePointerAndTheKeysWhileItShows) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}, {"InterstitialSeconds", "1"}});
  adnet->Initialize("app");
  tw::GameObject* canvas = world.CreateObject("GameCanvas");
  canvas->AddComponent<tw::Canvas>();
  tw::GameObject* b = world.CreateObject("Btn_Game", &canvas->transform());
  auto* rect = b->AddComponent<tw::UiRect>();
  // Anchors at opposite corners with no extra size stretch the button over the whole canvas, so a
  // click at any point of the screen would reach it.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  b->AddComponent<tw::Image>();
  int clicks = 0;
  b->AddComponent<tw::Button>()->onClick.AddListener([&clicks] { ++clicks; });
  auto* reader = world.CreateObject("Reader")->AddComponent<KeyReader>();

  ClickAt({640, 360});
  Frames(2);  // the press in one frame, the release in the next
  // Without this baseline, an unchanged count during the ad could also mean that the button had
  // not worked at all.
  ASSERT_EQ(clicks, 1) << "the game's button works before the ad";

  EventLog log;
  auto ad = Interstitial(log);
  ad->LoadAd({});
  Seconds(0.2);
  ad->Show();
  Frames(1);
  ClickAt({640, 360});
  // Space is pressed here and not released again in this test; the check after the ad closes
  // relies on it still being down.
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::Space, true));
  input->Inject(tw::InputEvent::PointerButtonEvent(0, true, {100, 600}));
  Frames(2);
  EXPECT_EQ(clicks, 1) << "the ad took the click";
  EXPECT_FALSE(reader->held) << "the ad took the key";
  EXPECT_FALSE(reader->pointer) << "the ad took the pointer from the world";
  EXPECT_TRUE(input->keysCaptured());
  // The pointer is released while the ad still shows, so the click made after closing starts from
  // an unpressed button.
  input->Inject(tw::InputEvent::PointerButtonEvent(0, false, {100, 600}));
  // The back key closes the ad once it may be closed (not before).
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::Escape, true));
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::Escape, false));
  Frames(3);
  // About six frames, 0.12 s, have passed since the ad was shown, far less than its one second, so
  // the back key is ignored.
  EXPECT_EQ(FullScreen(), "interstitial");
  Seconds(1);
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::Escape, true));
  input->Inject(tw::InputEvent::KeyEvent(tw::Key::Escape, false));
  Frames(3);
  EXPECT_EQ(FullScreen(), "");
  EXPECT_TRUE(log.Has("closed"));
  EXPECT_FALSE(input->keysCaptured());
  EXPECT_TRUE(reader->held) << "the key still held reads held again";
  ClickAt({640, 360});
  Frames(2);
  EXPECT_EQ(clicks, 2) << "the game has its input back";
}

TEST_F(SandboxAdnet, ARewardedVideoEarnsAfterTheWatchTimeAndCanBeSkippedWithoutIt) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}, {"VideoSeconds", "4"},
         {"RewardSeconds", "3"}, {"RewardAmount", "25"}, {"RewardType", "gems"}});
  adnet->Initialize("app");
  EventLog log;
  auto ad = Rewarded(log);
  ad->Show();
  Frames(1);
  EXPECT_TRUE(log.Has("failed to show: The ad is not ready to be shown."));
  ad->LoadAd({});
  Seconds(0.2);
  ad->Show();
  const double opened = Now();
  EXPECT_EQ(FullScreen(), "rewarded");
  Frames(1);
  EXPECT_TRUE(Shown("Btn_AdSkip"));
  EXPECT_FALSE(Shown("Btn_AdClose"));
  // With the frame before it this makes about 3.12 s: past the 3 s needed for the reward but short
  // of the 4 s video, so the two limits can be told apart.
  Seconds(3.1);
  ASSERT_TRUE(log.Has("reward 25 gems"));
  EXPECT_NEAR(log.TimeOf("reward 25 gems") - opened, 3.0, 0.021);
  EXPECT_FALSE(Shown("Btn_AdClose")) << "the close comes when the video ends";
  Seconds(1);
  EXPECT_TRUE(Shown("Btn_AdClose"));
  EXPECT_FALSE(Shown("Btn_AdSkip"));
  EXPECT_TRUE(Press("Btn_AdClose"));
  Frames(1);
  EXPECT_EQ(log.events.back(), "closed");

  // Another, skipped before the watch time: closed, no reward.
  EventLog second;
  auto next = Rewarded(second);
  next->LoadAd({});
  Seconds(0.2);
  next->Show();
  Seconds(1);
  EXPECT_TRUE(Press("Btn_AdSkip"));
  Frames(1);
  // Comparing the complete list shows that no reward entry slipped in: the skip came after 1 s,
  // and the reward needs 3 s.
  EXPECT_EQ(second.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(SandboxAdnet, ShowingFailsByItsRateAndWhileAnotherAdShows) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}, {"ShowFailRate", "1"},
         {"ShowFailureMessage", "Renderer busy."}});
  adnet->Initialize("app");
  EventLog log;
  auto ad = Rewarded(log);
  ad->LoadAd({});
  Seconds(0.2);
  ad->Show();
  Frames(1);
  // The load succeeds and only the showing fails; the rate of 1 makes that certain, and the text
  // is the configured one.
  EXPECT_EQ(log.events.back(), "failed to show: Renderer busy.");
  EXPECT_EQ(FullScreen(), "");

  // A fresh sandbox is needed because in the first one the rate of 1 makes the rewarded ad fail
  // for the other reason.
  Sandbox other;
  other.Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}});
  other.adnet->Initialize("app");
  EventLog a, b;
  auto first = ads_test::Interstitial(other, a);
  auto second = ads_test::Rewarded(other, b);
  first->LoadAd({});
  second->LoadAd({});
  other.Seconds(0.2);
  first->Show();
  // Called in the same frame as the first Show. The screen counts as taken from that call on, even
  // though the first ad's opening event is still waiting.
  second->Show();
  other.Frames(1);
  EXPECT_EQ(b.events.back(), "failed to show: Another ad is being shown.");
  EXPECT_EQ(other.FullScreen(), "interstitial");
}

TEST_F(SandboxAdnet, TheScriptedViewerWatchesOrSkips) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}, {"VideoSeconds", "2"},
         {"RewardSeconds", "2"}, {"Viewer", "WatchToEnd"}, {"ViewerSeconds", "0.5"}});
  adnet->Initialize("app");
  EventLog watched;
  auto ad = Rewarded(watched);
  ad->LoadAd({});
  Seconds(0.2);
  ad->Show();
  const double opened = Now();
  Seconds(3);
  EXPECT_EQ(watched.events,
            (std::vector<std::string>{"loaded", "opening", "reward 10 coins", "closed"}));
  // The viewer closes the ad 0.5 s after the 2 s video has ended, which gives 2.5 s. The reward of
  // 10 coins in the list comes from the defaults, as no amount or type is set here.
  EXPECT_NEAR(watched.TimeOf("closed") - opened, 2.5, 0.021);

  Sandbox skipper;
  skipper.Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}, {"Viewer", "Skip"},
                 {"ViewerSeconds", "1"}, {"InterstitialSeconds", "2"}});
  skipper.adnet->Initialize("app");
  EventLog skipped, interstitial;
  auto video = ads_test::Rewarded(skipper, skipped);
  auto inter = ads_test::Interstitial(skipper, interstitial);
  video->LoadAd({});
  inter->LoadAd({});
  // Both ads load side by side; the interstitial stays loaded while the video plays and is shown
  // only after that has closed.
  skipper.Seconds(0.2);
  video->Show();
  skipper.Seconds(1.1);
  EXPECT_EQ(skipped.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  // An interstitial cannot be skipped: the viewer closes it as soon as it may.
  inter->Show();
  const double shown = skipper.Now();
  skipper.Seconds(2.1);
  EXPECT_EQ(interstitial.events.back(), "closed");
  // The viewer would act after 1 s, but the countdown blocks closing until 2 s. The close at 2.0 s
  // and not 3.0 s shows that the viewer's wait runs alongside the countdown instead of following
  // it.
  EXPECT_NEAR(interstitial.TimeOf("closed") - shown, 2.0, 0.021);
}

TEST_F(SandboxAdnet, ATappedBannerOpensTheAdvertisersPageAndComesBack) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}});
  adnet->Initialize("app");
  EventLog log;
  log.world = &world;
  auto view = adnet->CreateBannerView("b", tw::AdnetAdSize::Banner(), tw::kAdnetBottom);
  Watch(view->events, log);
  view->OnAdLeavingApplication = [&log] { log.Add("leaving"); };
  view->LoadAd({});
  Seconds(0.2);
  ASSERT_TRUE(ClickWhereDrawn("Btn_AdBanner"));
  // The click goes through the pointer input, so it needs one frame for the press and one for the
  // release.
  Frames(2);
  EXPECT_EQ(FullScreen(), "page");
  EXPECT_TRUE(log.Has("opening"));
  EXPECT_TRUE(Press("Btn_AdVisit"));
  Frames(1);
  // Opening the page does not count as leaving the application; that event comes with the visit
  // button.
  EXPECT_TRUE(log.Has("leaving"));
  EXPECT_TRUE(Press("Btn_AdClose"));
  Frames(1);
  EXPECT_EQ(log.events.back(), "closed");
  EXPECT_EQ(FullScreen(), "");
  EXPECT_TRUE(Shown("Btn_AdBanner")) << "the banner stays";
}

// Events reach the game after the frame's late-frame hooks, in the frame their time falls in.
class FrameStamp : public tw::Component {
 public:
  // The order pointer has no check for null, so it must be set before the first frame runs; the
  // test does so in the statement that creates the component.
  void OnLateFrame() override { order->push_back("late " + std::to_string(world().time().frameCount)); }
  std::vector<std::string>* order = nullptr;
};
TW_LOCAL_COMPONENT(FrameStamp) {}

TEST_F(SandboxAdnet, EventsArriveAtTheEndOfTheFrameTheirTimeFallsIn) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.1"}});
  adnet->Initialize("app");
  std::vector<std::string> order;
  world.CreateObject("Stamp")->AddComponent<FrameStamp>()->order = &order;
  auto ad = adnet->CreateInterstitial("u");
  ad->events.OnAdLoaded = [&] { order.push_back("loaded " + std::to_string(world.time().frameCount)); };
  ad->LoadAd({});
  Frames(10);
  const auto at = std::find_if(order.begin(), order.end(),
                               [](const std::string& s) { return s.rfind("loaded", 0) == 0; });
  ASSERT_NE(at, order.end());
  // The entry before the event is read below, so there must be one.
  ASSERT_NE(at, order.begin());
  // Skips the seven characters of "loaded " and leaves the frame number.
  const std::string frame = at->substr(7);
  // The stamp directly before the event carries the same frame number, so the event came after
  // that frame's late hooks and before the next frame's.
  EXPECT_EQ(*(at - 1), "late " + frame);
  // Due 0.1 s after it was asked for: the first frame whose clock reaches that time.
  int due = 1;
  while (due * static_cast<double>(world.time().fixedDeltaTime) < 0.1f - 1e-9) ++due;
  // Frame numbers are taken as counted from the load call, so a frame stepped before it would
  // break the match. Rounding counts too: with a step of 0.02 held as a float, five steps give
  // 0.0999999978, which is below 0.1f by more than the 1e-9 allowed, so due becomes 6.
  EXPECT_EQ(std::stoi(frame), due);
}

}  // namespace
}  // namespace ads_test
