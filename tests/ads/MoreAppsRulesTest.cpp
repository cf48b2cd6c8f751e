// The more-apps page's rules on a page built in code, against the loopback server: the first run
// caches the descriptor as downloaded, the update rule (greater, at least 1, never 37), the
// rotation counters and their wrap, the fallback after 3 x AppsCount steps, the self-promotion
// filter, cached icons kept until the list is replaced, the tap's store link and the log lines.
#include <gtest/gtest.h>

#include "MoreAppsSupport.h"
#include "platform/app/OpenUrl.h"

namespace moreapps_test {
namespace {

// Main apps sit at 0 and 3, back apps at 1, 2, 4 and 5. With two main and four back entries for
// one main and three back slots, each showing has to move on through the list.
const std::vector<std::string> kSix = {"MainAd", "BackAd", "BackAd", "MainAd", "BackAd", "BackAd"};

TEST(MoreApps, TheFirstRunDownloadsCachesTheTextAsDownloadedAndFillsEverySlot) {
  MoreAppsEnv env;
  const std::string text = Descriptor(env.server, 2, Apps({"MainAd", "BackAd", "BackAd", "BackAd"}));
  env.Serve(text, 4);
  AdsController* page = env.Open();
  const std::string path = (env.folder.Root() / "CustomAdsFile.json").string();
  // The whole list is compared, so an extra line or a different order fails as well as a missing
  // one.
  EXPECT_EQ(env.Lines(), (std::vector<std::string>{"MoreAppsPage: data path: " + path,
                                                    "MoreAppsPage: Descriptor downloaded",
                                                    "MoreAppsPage: First time file load"}))
      << env.LogText();
  EXPECT_EQ(env.Cached(), text) << "the cache is the downloaded text unchanged";
  // Shown() gives the list index in each slot, the main slot first and then the three back slots,
  // with -1 for an empty one.
  EXPECT_EQ(env.Shown(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(env.SlotFilled(env.main));
  for (tw::Image* b : env.back) EXPECT_TRUE(env.SlotFilled(b));
  EXPECT_EQ(env.main->sprite->width, 64);
  // A counter holds the index after the last entry shown, not the entry itself: main showed 0 and
  // stores 1, the back slots ended on 3 and store 4.
  EXPECT_EQ(env.prefs.GetInt("MainAdNmbr"), 1);
  EXPECT_EQ(env.prefs.GetInt("BackAdNmbr"), 4);
  auto files = env.Files();
  EXPECT_EQ(files.size(), 5u) << "the descriptor and four icons, no temporary left";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(files["MoreAppIcon_" + std::to_string(i) + ".png"], IconPng(i)) << i;
  EXPECT_EQ(env.server.Hits("/CustomAdsFile.json"), 1);
  ASSERT_TRUE(page->_currentDesc);
  EXPECT_EQ(page->_currentDesc->Version, 2);
  EXPECT_EQ(page->_currentDesc->AppsCount, 4);
  // The flag belongs to the class, so it outlives this page and keeps later showings in the same
  // process from asking again.
  EXPECT_TRUE(AdsController::_updatesChecked);
}

TEST(MoreApps, EachShowingStartsAfterWhatTheLastOneShowedAndCachedIconsAreNotFetchedAgain) {
  MoreAppsEnv env;
  env.Serve(Descriptor(env.server, 1, Apps(kSix)), 6);
  env.Open();
  // Main takes 0 and stores 1. The back slots pass over 0, take 1 and 2, pass over main entry 3,
  // take 4 and store 5.
  EXPECT_EQ(env.Shown(), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(env.prefs.GetInt("MainAdNmbr"), 1);
  EXPECT_EQ(env.prefs.GetInt("BackAdNmbr"), 5);

  // The same process: the page fills from the cache and does not ask for the descriptor again.
  env.log.clear();
  env.Open();
  // Main goes on from 1, passes over 1 and 2 and takes 3. The back slots go on from 5, wrap to the
  // start, pass over 0 and take 1 and 2, which leaves their counter at 3.
  EXPECT_EQ(env.Shown(), (std::vector<int>{3, 5, 1, 2}));
  EXPECT_EQ(env.prefs.GetInt("MainAdNmbr"), 4);
  EXPECT_EQ(env.prefs.GetInt("BackAdNmbr"), 3);
  EXPECT_EQ(env.server.Hits("/CustomAdsFile.json"), 1);
  // Icons 3 and 5 were first needed in the second showing and the rest in the first, so one hit
  // each proves that a stored icon is reused.
  for (int i : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(env.server.Hits("/icons/" + std::to_string(i) + ".png"), 1) << i;
  EXPECT_TRUE(env.Errors().empty()) << env.LogText();

  env.Open();
  // Main passes over 4 and 5 and wraps to 0. The back slots start at main entry 3, take 4 and 5,
  // wrap past 0 and take 1.
  EXPECT_EQ(env.Shown(), (std::vector<int>{0, 4, 5, 1}));
  EXPECT_EQ(env.prefs.GetInt("MainAdNmbr"), 1);
  EXPECT_EQ(env.prefs.GetInt("BackAdNmbr"), 2);

  // A new process asks for the descriptor once more; the same version changes nothing.
  env.Restart();
  env.log.clear();
  env.Open();
  EXPECT_EQ(env.server.Hits("/CustomAdsFile.json"), 2);
  EXPECT_TRUE(env.Logged("MoreAppsPage: Downloaded version is not new.")) << env.LogText();
  for (int i : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(env.server.Hits("/icons/" + std::to_string(i) + ".png"), 1) << i;
}

TEST(MoreApps, ThreeBackAppsShowInListOrderAndTheNextShowingWrapsToTheStart) {
  MoreAppsEnv env;
  env.Serve(Descriptor(env.server, 1, Apps({"BackAd", "BackAd", "BackAd"})), 3);
  env.Open(true, false);
  // The page is opened without waiting so that the main slot can be switched off before the
  // filling runs; WaitIdle then lets it finish. The second showing has to do the same again.
  env.page->_HasMainAd = false;
  ASSERT_TRUE(env.WaitIdle());
  EXPECT_EQ(env.Shown(), (std::vector<int>{-1, 0, 1, 2}));
  EXPECT_EQ(env.prefs.GetInt("BackAdNmbr"), 3);
  EXPECT_FALSE(env.SlotFilled(env.main));
  env.Open(true, false);
  env.page->_HasMainAd = false;
  ASSERT_TRUE(env.WaitIdle());
  // The stored 3 is one past the last index of 2, so the search begins again at 0 and not at a
  // missing entry.
  EXPECT_EQ(env.Shown(), (std::vector<int>{-1, 0, 1, 2})) << "3 is not below AppsCount 3";
  // With the main slot switched off, no search for a main app runs and its counter doesn't move.
  EXPECT_EQ(env.prefs.GetInt("MainAdNmbr"), 0);
}

TEST(MoreApps, AKindWithNoEntryFallsBackAfterThreeTimesAppsCountSteps) {
  MoreAppsEnv env;
  env.Serve(Descriptor(env.server, 1, Apps({"BackAd", "BackAd", "BackAd"})), 3);
  AdsController* page = env.Open();
  // No "MainAd": from 0 the count passes 9 at step 10, on entry 1, which becomes a main app in
  // memory; the back slots then pass over it.
  EXPECT_EQ(env.Shown(), (std::vector<int>{1, 0, 2, 0}));
  EXPECT_EQ(page->_currentDesc->Items[1].AdType, "MainAd");
  EXPECT_EQ(env.prefs.GetInt("MainAdNmbr"), 2);
  EXPECT_EQ(env.prefs.GetInt("BackAdNmbr"), 1);
  // The file must keep the types as they were downloaded; a stored change would turn entry 1 into
  // a main app in later runs too.
  EXPECT_NE(env.Cached().find("\"BackAd\""), std::string::npos);
  EXPECT_EQ(env.Cached().find("MainAd"), std::string::npos) << "the change stays in memory";

  // Types that are neither kind are only ever shown by the fallback.
  MoreAppsEnv odd;
  // Types are matched exactly, so a lower-case name or a trailing space is enough to miss. With
  // three entries the count runs as it did above and stops on entry 1.
  odd.Serve(Descriptor(odd.server, 1, Apps({"Banner", "mainad", "MainAd "})), 3);
  odd.Open();
  EXPECT_EQ(odd.Shown()[0], 1);
}

TEST(MoreApps, ThePageNeverPromotesItselfUnlessNothingElseQualifies) {
  MoreAppsEnv env;
  // The game itself is listed once as a main app, at 0, and once as a back app, at 2. The first
  // showing passes over both and shows 1, then 3, 4 and 5.
  std::vector<App> apps = {{"MainAd", kSelf},          {"MainAd", "org.example.a"}, {"BackAd", kSelf},
                           {"BackAd", "org.example.b"}, {"BackAd", "org.example.c"}, {"BackAd", "org.example.d"}};
  env.Serve(Descriptor(env.server, 1, apps), 6);
  env.Open();
  EXPECT_EQ(env.Shown(), (std::vector<int>{1, 3, 4, 5}));
  // Further showings start from moved counters and wrap through the list, so the filter is also
  // tried when a search begins in the middle.
  for (int round = 0; round < 4; ++round) {
    env.Open();
    for (int c : env.Shown()) EXPECT_TRUE(c != 0 && c != 2) << "round " << round << " showed the game itself";
  }
  // A list of nothing but the game itself: the entry reached after 3 x AppsCount steps is shown.
  MoreAppsEnv alone;
  // With a single entry the limit is 3 steps, and each search can only land on entry 0. The same
  // app therefore fills all four slots, the back ones included.
  alone.Serve(Descriptor(alone.server, 1, {{"MainAd", kSelf}}), 1);
  alone.Open();
  EXPECT_EQ(alone.Shown(), (std::vector<int>{0, 0, 0, 0}));
}

TEST(MoreApps, TheUpdateRuleTakesOnlyAGreaterVersionOfAtLeastOneThatIsNot37) {
  struct Case {
    int cached, downloaded;
    bool taken;
  };
  // The pairs sit on the edges of the rule: equal, lower, zero, negative, and 37 reached from just
  // below and from far below. A cached 37 doesn't block 38, and a cached 0, which showed nothing,
  // still gives way to 1.
  const Case cases[] = {{1, 1, false},  {5, 4, false},  {5, 0, false},   {5, -2, false}, {36, 37, false},
                        {1, 37, false}, {36, 38, true}, {37, 38, true},  {0, 1, true},   {1, 2, true},
                        {2, 1000000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cached) + " then " + std::to_string(c.downloaded));
    MoreAppsEnv env;
    const std::string first = Descriptor(env.server, c.cached, Apps({"MainAd", "BackAd", "BackAd", "BackAd"}));
    env.Serve(first, 4);
    env.Open();
    // The first run takes any version; below 1 it fills nothing.
    EXPECT_EQ(env.Cached(), first);
    EXPECT_EQ(env.Shown(), c.cached >= 1 ? std::vector<int>({0, 1, 2, 3}) : std::vector<int>(4, -1));
    // Taken before the second run, so it tells a refused update, where nothing may change, from an
    // accepted one, where it lists the icons that have to go.
    const auto before = env.Files();

    // The descriptor is requested once per process, so the second version is looked at only after
    // a restart.
    env.Restart();
    env.log.clear();
    std::vector<App> other = {{"MainAd", "org.example.p"}, {"BackAd", "org.example.q"}, {"BackAd", "org.example.r"}};
    const std::string second = Descriptor(env.server, c.downloaded, other, "/v2");
    // The new list's pictures are shifted by three. Icon files are named by list index, so old and
    // new icons share names, and only different pictures can show which list a file came from.
    env.Serve(second, 3, "/v2", 3);
    AdsController* page = env.Open();
    ASSERT_TRUE(page->_currentDesc);
    if (c.taken) {
      EXPECT_EQ(env.Cached(), second);
      EXPECT_EQ(page->_currentDesc->Version, c.downloaded);
      EXPECT_TRUE(env.Logged("3")) << "the new AppsCount as a bare number\n" << env.LogText();
      EXPECT_FALSE(env.Logged("MoreAppsPage: Downloaded version is not new."));
      // Every icon of the replaced list was deleted and logged; the new list's were downloaded
      // (again for each slot that shows one: the list was replaced).
      for (int i = 0; i < 4; ++i) {
        const std::string name = "MoreAppIcon_" + std::to_string(i) + ".png";
        // A cached version below 1 downloaded no icons, so there is nothing to delete and no line
        // to expect.
        if (before.count(name)) {
          EXPECT_TRUE(env.Logged((env.folder.Root() / name).string())) << name;
        }
      }
      auto files = env.Files();
      // The new list has three entries, so nothing would ever overwrite icon 3; it goes away only
      // if the old list's icons are really deleted.
      EXPECT_EQ(files.count("MoreAppIcon_3.png"), 0u) << "no icon outlives the list it belonged to";
      for (int i = 0; i < 3; ++i) {
        // Three back slots share the two back entries, so one of them is shown twice and may be
        // fetched more than once.
        EXPECT_GE(env.server.Hits("/v2/" + std::to_string(i) + ".png"), 1) << i;
        EXPECT_EQ(files["MoreAppIcon_" + std::to_string(i) + ".png"], IconPng(i + 3)) << i;
      }
      EXPECT_EQ(page->_currentDesc->Items[0].Id, "org.example.p");
    } else {
      EXPECT_EQ(env.Cached(), first);
      EXPECT_EQ(env.Files(), before) << "nothing on disk changed";
      EXPECT_TRUE(env.Logged("MoreAppsPage: Downloaded version is not new.")) << env.LogText();
      EXPECT_EQ(page->_currentDesc->Version, c.cached);
      EXPECT_EQ(env.server.Hits("/v2/0.png"), 0);
    }
    EXPECT_TRUE(env.Errors().empty()) << env.LogText();
  }
}

TEST(MoreApps, ATapOpensTheStorePageOfWhatTheSlotShowsNow) {
  MoreAppsEnv env;
  env.Serve(Descriptor(env.server, 1, Apps({"MainAd", "BackAd", "BackAd", "BackAd"})), 4);
  env.Open();
  env.log.clear();
  // Checked before the first tap, because in this mode an address is logged and remembered but no
  // browser is opened.
  ASSERT_EQ(tw::urlOpening(), tw::UrlOpening::LogOnly);
  env.main->gameObject()->GetComponent<tw::Button>()->Click();
  EXPECT_EQ(tw::LastOpenedUrl(), "market://details?id=org.example.a");
  // The third back slot shows entry 3, whose id ends in d, so the link follows the slot's content
  // and not its position among the back slots.
  env.back[2]->gameObject()->GetComponent<tw::Button>()->Click();
  EXPECT_EQ(tw::LastOpenedUrl(), "market://details?id=org.example.d");
  EXPECT_EQ(env.page->lastOpened(), "market://details?id=org.example.d");
  EXPECT_EQ(env.Lines(), (std::vector<std::string>{
                             "open URL (not opened in this run): market://details?id=org.example.a",
                             "open URL (not opened in this run): market://details?id=org.example.d"}));

  // Filled from the cache and then again from a newer list in one showing: a tap opens one page,
  // the one the slot shows.
  env.Restart();
  std::vector<App> other = {{"MainAd", "org.example.p"}, {"BackAd", "org.example.q"},
                            {"BackAd", "org.example.r"}, {"BackAd", "org.example.s"}};
  // Version 2 is newer than the cached 1, so the page first fills from the cache and then fills
  // the same slots again from the new list.
  env.Serve(Descriptor(env.server, 2, other, "/v2"), 4, "/v2");
  env.Open();
  env.log.clear();
  env.main->gameObject()->GetComponent<tw::Button>()->Click();
  // Comparing all the lines catches a tap action left over from the first filling, which would
  // open the old app's page as well.
  EXPECT_EQ(env.Lines(), (std::vector<std::string>{"open URL (not opened in this run): market://details?id=org.example.p"}));
}

TEST(MoreApps, WithoutLogOnOnlyTheUnconditionalLinesAreWritten) {
  MoreAppsEnv env;
  env.Serve(Descriptor(env.server, 1, Apps({"MainAd", "BackAd", "BackAd", "BackAd"})), 4);
  // The first argument of Open is the page's logOn setting, which is off for all three showings
  // here.
  env.Open(false);
  EXPECT_TRUE(env.log.empty()) << env.LogText();
  env.Restart();
  env.Open(false);
  EXPECT_TRUE(env.log.empty()) << "an old version is not news without logOn\n" << env.LogText();
  env.Restart();
  // A newer list of two entries replaces one whose four icons are all on disk. Even without logOn
  // this writes the new entry count and then the path of each deleted icon, in index order.
  env.Serve(Descriptor(env.server, 2, Apps({"MainAd", "BackAd"})), 2);
  env.Open(false);
  std::vector<std::string> expected = {"2"};
  for (int i = 0; i < 4; ++i) expected.push_back((env.folder.Root() / ("MoreAppIcon_" + std::to_string(i) + ".png")).string());
  EXPECT_EQ(env.Lines(), expected);
}

TEST(MoreApps, ACachedDescriptorThatCannotBeReadLeavesThePageEmptyAndAsksForNothing) {
  // In turn: a text that breaks off, an array where an object is needed, an empty file, and a
  // sound descriptor whose 300000 padding characters take it past the size limit of 262144 bytes.
  const std::string bad[] = {"{\"Version\": 2, \"AppsList-Android\": [", "[]", "",
                             "{\"Version\": 2, \"AppsList-Android\": [], \"pad\": \"" + std::string(300000, 'x') + "\"}"};
  for (const std::string& text : bad) {
    SCOPED_TRACE(text.substr(0, 40));
    MoreAppsEnv env;
    env.Serve(Descriptor(env.server, 9, Apps({"MainAd"})), 1);
    // Written before the first Open, so the page takes it for its cache and doesn't treat this as
    // a first run.
    ASSERT_TRUE(env.folder.WriteText("CustomAdsFile.json", text));
    env.Open();
    const std::vector<std::string> errors = env.Errors();
    ASSERT_EQ(errors.size(), 3u) << env.LogText();
    EXPECT_EQ(errors[0], "MoreAppsPage: Json parse error");
    EXPECT_EQ(errors[1].rfind("MoreAppsPage: ", 0), 0u);
    EXPECT_EQ(errors[2], "MoreAppsPage: desciptor is NULL");
    EXPECT_EQ(env.Shown(), std::vector<int>(4, -1));
    // The server offers version 9, which would count as newer, yet it gets no request: the page
    // stops at the unreadable cache and leaves the file as it is.
    EXPECT_EQ(env.server.Hits("/CustomAdsFile.json"), 0);
    EXPECT_EQ(env.Cached(), text);
  }
}

TEST(MoreApps, ADescriptorWithoutEntriesOrBelowVersionOneFillsNothing) {
  // Versions 0 and -4 come with entries that could be shown, and version 3 comes with none, so
  // each half of the rule is tried alone. The text is cached in all three cases.
  for (const auto& [version, apps] :
       std::vector<std::pair<int, std::vector<std::string>>>{{0, {"MainAd", "BackAd"}}, {-4, {"MainAd"}}, {3, {}}}) {
    MoreAppsEnv env;
    const std::string text = Descriptor(env.server, version, Apps(apps));
    env.Serve(text, static_cast<int>(apps.size()));
    env.Open();
    EXPECT_EQ(env.Cached(), text);
    EXPECT_EQ(env.Shown(), std::vector<int>(4, -1));
    EXPECT_EQ(env.Files().size(), 1u) << "no icon downloaded";
    // The default of -7 comes back only if the key was never written, so even a stored 0 would
    // fail here.
    EXPECT_EQ(env.prefs.GetInt("MainAdNmbr", -7), -7) << "the counters are not touched";
    EXPECT_TRUE(env.Errors().empty()) << env.LogText();
  }
}

TEST(MoreApps, ACounterOutsideTheListStartsAtTheBeginning) {
  MoreAppsEnv env;
  // Both values lie outside the valid 0 to 3, one below and one above. Each search then starts at
  // 0, as it does when no counter is stored.
  env.prefs.SetInt("MainAdNmbr", -5);
  env.prefs.SetInt("BackAdNmbr", 1000);
  env.Serve(Descriptor(env.server, 1, Apps({"MainAd", "BackAd", "BackAd", "BackAd"})), 4);
  env.Open();
  EXPECT_EQ(env.Shown(), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace moreapps_test

namespace moreapps_test {
namespace {

TEST(MoreApps, ClosingThePageMidDownloadDropsTheRequestAndWritesNothing) {
  MoreAppsEnv env;
  const std::string text = Descriptor(env.server, 1, Apps({"MainAd", "BackAd"}));
  Reply slow = Body(text, "application/json");
  // Half a second leaves time to close the page while its request is still under way.
  slow.delaySeconds = 0.5;
  env.server.Set("/CustomAdsFile.json", slow);
  env.Open(true, false);
  for (int i = 0; i < 5; ++i) env.world.StepFrame();
  // Makes sure the request has really been sent and not answered; otherwise closing the page would
  // prove nothing.
  ASSERT_EQ(env.world.service<tw::Http>()->pending(), 1u);
  env.Close();
  env.world.StepFrame();  // the page's routines end in the next frame's routine pass
  EXPECT_EQ(env.world.service<tw::Http>()->pending(), 0u) << "the request went with the page";
  // 60 frames of at least 15 milliseconds make 900, well past the half second, so a late answer
  // would have had time to arrive and be written.
  for (int i = 0; i < 60; ++i) {
    env.world.StepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  EXPECT_EQ(env.Cached(), "<none>");
  EXPECT_TRUE(env.Errors().empty()) << env.LogText();
  // The next start asks again and fills the page.
  env.Restart();
  env.Serve(text, 2);
  env.Open();
  EXPECT_EQ(env.Cached(), text);
  // The list has one back app for three back slots. Each search wraps past main entry 0 and takes
  // entry 1 again.
  EXPECT_EQ(env.Shown(), (std::vector<int>{0, 1, 1, 1}));
}

}  // namespace
}  // namespace moreapps_test
