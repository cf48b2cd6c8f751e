// The ads in the shipped game as a player meets them: the garage's banner with the main page
// moving clear of it, the rewarded-video offer on the not-enough-cash panel paying into the bank
// (and the overlay taking the input meanwhile), the splash interstitial, and an interstitial on
// the way back to the garage every third run.
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/InterstitialPacing.h"
#include "content/GarageSupport.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/SandboxClients.h"
#include "platform/app/GameHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"

namespace ads_test {
namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with a
// ending at y 100 and b starting at y 100, 100 < 100 is false.
bool Overlap(const tw::Rect& a, const tw::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class ShippedAds : public AdsFixture {
 protected:
  // The buttons of the garage's main page, laid out.
  std::vector<tw::Button*> MainPageButtons() {
    std::vector<tw::Button*> out;
    tw::GameObject* page = world.Find("GarageCanvas/MainMenuPage");
    if (page)
      for (tw::Button* b : page->GetComponentsInChildren<tw::Button>()) out.push_back(b);
    return out;
  }
  // Expects the main page to be showing and a bank too poor for the next vehicle, since the
  // refused purchase is what brings up the panel. An ASSERT in here leaves only this helper, so a
  // caller runs on after a failure and has to check what it needs itself.
  void OpenFreeCash() {
    for (const char* press : {"Btn_VehicleSelection", "Btn_NextVehicle", "Btn_BuyVehicle"}) {
      ASSERT_TRUE(Press(press)) << press;
      Frames(1);
      ASSERT_TRUE(content_test::WaitForPlatform(world)) << press;
      Frames(1);
    }
    ASSERT_TRUE(Shown("GarageCanvas/FreeCashPanel"));
  }
};

TEST_F(ShippedAds, TheGaragesMainPageShowsABannerAndItsButtonsMoveClearOfIt) {
  for (tw::Vec2 screen : {tw::Vec2(1280, 720), tw::Vec2(720, 1280)}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                 std::to_string(static_cast<int>(screen.y)));
    // A new game for each screen shape, so neither the page's size nor a loaded banner carries
    // over from landscape to portrait.
    AdsGame g;
    g.Start(Quick(), "S1_MainMenu", screen);
    g.Frames(2);
    ASSERT_TRUE(g.Shown("GarageCanvas/MainMenuPage"));
    EXPECT_TRUE(g.VisibleBanners().empty()) << "not before it has loaded";
    g.Seconds(1);
    const auto banners = g.VisibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].positionCode, tw::kAdnetBottom);
    // The shorter side over 360, never below 1. Both shapes have a shorter side of 720, so the
    // density is 2 in each and only the width and height trade places.
    const float density = std::max(1.0f, std::min(screen.x, screen.y) / 360.0f);
    EXPECT_EQ(banners[0].sizePixels,
              tw::AdnetBannerPixels(tw::AdnetAdSize::CurrentOrientationAnchoredAdaptive(
                                        tw::AdnetAdSize::kAdnetFullWidth),
                                    screen, density));
    const tw::Rect banner = tw::AdOverlay::BannerRect({banners[0].positionCode, banners[0].sizePixels}, screen);
    // Laid out by hand so that the rectangles read below follow the page's present size and not
    // that of an earlier layout.
    g.ui->Layout();
    tw::GameObject* page = g.world.Find("GarageCanvas/MainMenuPage");
    ASSERT_NE(page, nullptr);
    int checked = 0;
    for (tw::Button* b : page->GetComponentsInChildren<tw::Button>()) {
      const tw::Rect& r = b->gameObject()->GetComponent<tw::UiRect>()->rect();
      EXPECT_FALSE(Overlap(r, banner)) << b->gameObject()->name() << " under the banner";
      // Making room must not push a button past the screen's zero edge either, which the overlap
      // check alone would let through.
      EXPECT_GE(r.y, 0) << b->gameObject()->name();
      ++checked;
    }
    // Keeps the loop from passing without having looked at any buttons.
    EXPECT_GE(checked, 4);
  }
}

TEST_F(ShippedAds, WithoutABannerTheMainPageKeepsItsPlaceAndTheBannerGoesWithThePage) {
  AdsGame none;
  none.Start(Quick({{"BannerFillRate", "0"}}), "S1_MainMenu");
  none.Seconds(2);
  EXPECT_TRUE(none.VisibleBanners().empty());
  tw::GameObject* page = none.world.Find("GarageCanvas/MainMenuPage");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetComponent<tw::UiRect>()->sizeDelta, tw::Vec2(0, 0));
  // The fixture's count sees the line although the separate game `none` logged it, so counts in
  // this test cover both games.
  EXPECT_EQ(Count("HandleFailedToReceiveAd event received with message: No fill."), 1u);

  Start(Quick(), "S1_MainMenu");
  Seconds(1);
  ASSERT_EQ(VisibleBanners().size(), 1u);
  // Kept for the last check of the test, so it relies on the page object outliving the switch to
  // the vehicle page and back.
  tw::UiRect* rect = world.Find("GarageCanvas/MainMenuPage")->GetComponent<tw::UiRect>();
  EXPECT_LT(rect->sizeDelta.y, 0) << "the page made room";
  ASSERT_TRUE(Press("Btn_VehicleSelection"));
  Frames(2);
  EXPECT_TRUE(VisibleBanners().empty()) << "the vehicle page has no banner";
  ASSERT_TRUE(content_test::WaitForPlatform(world));
  ASSERT_TRUE(Press("Btn_MainMenu"));
  Frames(2);
  EXPECT_EQ(VisibleBanners().size(), 1u) << "back on the main page, the same banner again";
  // Still one load after the return, which shows that the banner was hidden and shown again, not
  // requested anew. The game without fill adds nothing to this count.
  EXPECT_EQ(Count("HandleAdLoaded event received"), 1u);
  EXPECT_LT(rect->sizeDelta.y, 0);
}

TEST_F(ShippedAds, TheFreeCashVideoPaysIntoTheBankOnlyWhenWatchedToTheEnd) {
  // The reward falls due at 3 seconds, the full length of the video, so the checks at 2.9 and 3.1
  // seconds below lie on either side of it.
  Start(Quick({{"VideoSeconds", "3"}, {"RewardSeconds", "3"}}), "S1_MainMenu");
  Seconds(1);
  OpenFreeCash();
  ASSERT_TRUE(Shown("Btn_FreeCashVideo"));
  ASSERT_TRUE(Press("Btn_FreeCashVideo"));
  Frames(1);
  EXPECT_FALSE(Shown("GarageCanvas/FreeCashPanel")) << "the panel closes for the video";
  EXPECT_EQ(FullScreen(), "rewarded");
  // The video has the pointer: a click where the garage's back button is drawn does nothing.
  tw::GameObject* back = world.Find("GarageCanvas/VehicleSelectionPage/Btn_MainMenu");
  ASSERT_NE(back, nullptr);
  const tw::Rect r = back->GetComponent<tw::UiRect>()->rect();
  // The centre of the button. Had the click reached the garage, it would have left the vehicle
  // page, which the check after the three frames would notice.
  const tw::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
  input->Inject(tw::InputEvent::PointerMoveEvent(p));
  input->Inject(tw::InputEvent::PointerButtonEvent(0, true, p));
  input->Inject(tw::InputEvent::PointerButtonEvent(0, false, p));
  Frames(3);
  EXPECT_TRUE(Shown("GarageCanvas/VehicleSelectionPage")) << "the garage got no click";
  EXPECT_EQ(FullScreen(), "rewarded");
  // Skipped: nothing.
  ASSERT_TRUE(ClickWhereDrawn("Btn_AdSkip"));
  Frames(2);
  EXPECT_EQ(FullScreen(), "");
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 0);
  EXPECT_EQ(Count("The ad was skipped before reaching the end."), 1u);

  // The offer is there again when the panel opens again; watched to the end, it pays at once.
  Seconds(0.3);
  // The garage is still on the vehicle page with the same vehicle selected, so this one press
  // reopens the panel without the whole of OpenFreeCash.
  ASSERT_TRUE(Press("Btn_BuyVehicle"));
  Frames(2);
  ASSERT_TRUE(Shown("Btn_FreeCashVideo"));
  ASSERT_TRUE(Press("Btn_FreeCashVideo"));
  Seconds(2.9);
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 0);
  Seconds(0.2);
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 500) << "paid when the video finished";
  EXPECT_EQ(world.Find("Txt_MoneyInBank")->GetComponent<tw::Text>()->text, "500");
  ASSERT_TRUE(ClickWhereDrawn("Btn_AdClose"));
  Frames(2);
  EXPECT_EQ(FullScreen(), "");
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 500) << "the close pays nothing more";
}

TEST_F(ShippedAds, TheOfferIsHiddenWhileNoVideoIsReady) {
  // Both video sources get a fill rate of zero, so neither can bring the offer up.
  Start(Quick({{"RewardedFillRate", "0"}, {"VidnetFillRate", "0"}}), "S1_MainMenu");
  Seconds(1);
  OpenFreeCash();
  EXPECT_FALSE(Shown("Btn_FreeCashVideo"));
  // Shows that the panel itself is open, so the missing video button is not just the result of a
  // closed panel.
  EXPECT_TRUE(Shown("Btn_FreeCashClose"));
}

TEST_F(ShippedAds, TheSplashShowsItsInterstitialBeforeTheGarageFollows) {
  // No quick timings here: the interstitial has to appear between 2.4 and 2.6 seconds after the
  // start.
  Start(Overrides{}, "Splash");
  Seconds(2.4);
  EXPECT_EQ(FullScreen(), "");
  Seconds(0.2);
  EXPECT_EQ(FullScreen(), "interstitial");
  EXPECT_EQ(Count("delegateShowInterstitialSplash = ShowAdnetInterstitialSplash"), 1u);
  // A tap goes to the ad, not to the splash (which would load the garage at once).
  input->Inject(tw::InputEvent::PointerMoveEvent({640, 500}));
  // The button is held down over the scene check and released only afterwards, so the press alone
  // must not load the garage.
  input->Inject(tw::InputEvent::PointerButtonEvent(0, true, {640, 500}));
  Frames(2);
  EXPECT_EQ(world.activeSceneName(), "Splash");
  input->Inject(tw::InputEvent::PointerButtonEvent(0, false, {640, 500}));
  Seconds(3);
  EXPECT_EQ(world.activeSceneName(), "S1_MainMenu") << "the garage comes on time, under the ad";
  EXPECT_EQ(FullScreen(), "interstitial");
  EXPECT_FALSE(Shown("Btn_AdClose")) << "not before its countdown";
  // The ad has been up for about 3 seconds at the check above and about 5 after this wait, by
  // which time its close button must be there.
  Seconds(2);
  ASSERT_TRUE(Press("Btn_AdClose"));
  Frames(2);
  EXPECT_EQ(FullScreen(), "");
}

TEST_F(ShippedAds, EveryThirdRunTheWayBackToTheGarageShowsAnInterstitial) {
  Start(Quick(), "S1_MainMenu");
  Seconds(0.5);
  const tw::SimInputHandler* accel = tw::GameHooks::FindSimInput("accel");
  ASSERT_NE(accel, nullptr);
  std::vector<int> adsAtRun;
  for (int run = 1; run <= 4; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // A fixed seed for each run, so that a run draws the same random numbers each time the test is
    // executed.
    world.random().Seed(static_cast<uint64_t>(run));
    world.LoadScene("S2_Highway");
    Frames(2);
    ASSERT_EQ(world.activeSceneName(), "S2_Highway");
    accel->apply(world, {"on"});
    // Full throttle until the car crashes, with a limit of 6000 steps so that a run without a
    // crash fails and does not hang.
    ASSERT_TRUE(content_test::StepUntil(world, [] { return shared::CarController.hasCrashed; }, 50 * 120))
        << "the run did not end";
    Seconds(1);
    ASSERT_TRUE(ClickWhereDrawn("Btn_Continue"));
    // The tally counts up; its buttons come in once it has.
    ASSERT_TRUE(content_test::StepUntil(
        world, [] { return shared::GamePlayController.checkpointsCash == 0; }, 50 * 10));
    Seconds(2.5);
    // The run is already counted before the way back. The values are 1, 2, 3 and then 1, because
    // the interstitial after run 3 starts the count over.
    EXPECT_EQ(InterstitialPacing::runsSinceInterstitial, run == 4 ? 1 : run);
    ASSERT_TRUE(ClickWhereDrawn("Btn_MainMenu"));
    Frames(3);
    ASSERT_EQ(world.activeSceneName(), "S1_MainMenu");
    if (FullScreen() == "interstitial") {
      adsAtRun.push_back(run);
      Seconds(1.1);
      // The ad has to be closed before the next run, or it would still be full screen and take the
      // clicks meant for the game.
      ASSERT_TRUE(Press("Btn_AdClose"));
    }
    Seconds(0.5);
    // The flag is class-wide, and left set it could end the next run's wait for a crash at once.
    shared::CarController.hasCrashed = false;
  }
  // Run 4 is there to prove that the ad does not come on each run once the third is reached.
  EXPECT_EQ(adsAtRun, std::vector<int>{3});
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace ads_test
