// The shipped garage's more-apps page against the demo catalogue on the loopback server: reached
// from the main page by "Btn_MoreApps", filled from the downloaded descriptor, rotated at the next
// visit of the garage, a tap opening the store page; the build's settings; and the executable end
// to end: --more-apps-url, `press` events on the slots and the summary's more-apps fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MoreAppsSupport.h"
#include "content/GarageSupport.h"
#include "content/ShippedContentSupport.h"
#include "platform/app/OpenUrl.h"
#include "platform/ui/Text.h"
#include "support/RunProgram.h"

namespace moreapps_test {
namespace {

// The last line of a headless run's output: its summary (which holds nested records).
nlohmann::json SummaryOf(const std::string& out) {
  const auto end = out.find_last_not_of('\n');
  const auto start = out.rfind('\n', end);
  return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end - start));
}

using tw::httpserve::DemoApps;

// The demo list's store ids by index.
std::string DemoId(int i) { return DemoApps()[static_cast<size_t>(i)].id; }

class ShippedMoreApps : public ::testing::Test {
 protected:
  void SetUp() override {
    shared::ResetClassWideState();
    std::string error;
    ASSERT_TRUE(folder.Open(dir.path(), error)) << error;
    tw::DataFolder::SetCurrent(&folder);
    ASSERT_TRUE(server.Start(0, &error)) << error;
    tw::httpserve::ServeDemo(server, 1);
  }
  void TearDown() override {
    content_test::StopShippedScene(world);
    tw::DataFolder::SetCurrent(nullptr);
    shared::ResetClassWideState();
  }
  // The garage with its descriptor address given as --more-apps-url gives it.
  void Start() {
    ASSERT_EQ(content_test::StartShippedScene(world, prefs, "S1_MainMenu", [&] {
                tw::InstallHttp(world, tw::HttpBackendKind::Curl);
                shared::AdsController.configFileUrlOverride = server.Url("/more-apps.json");
              }),
              "");
    world.StepFrame();
  }
  // Opens the page from the main page and waits for its downloads.
  AdsController* Visit() {
    EXPECT_TRUE(content_test::PressButton(world, "Btn_MoreApps"));
    world.StepFrame();
    AdsController* page = world.FindObjectOfType<AdsController>();
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    const auto start = std::chrono::steady_clock::now();
    while (!page->idle() && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
      world.StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(page->idle());
    return page;
  }
  std::vector<std::string> ShownIds(AdsController* page) {
    std::vector<std::string> ids;
    for (int c : page->slotIndexes()) ids.push_back(c >= 0 ? DemoId(c) : "");
    return ids;
  }

  tw::test::TempDir dir;
  tw::DataFolder folder;
  tw::PrefStore prefs;  // in memory
  tw::World world;
  LocalHttpServer server;
};

TEST_F(ShippedMoreApps, ThePageFillsFromTheServedListRotatesAtTheNextVisitAndATapOpensTheStore) {
  Start();
  AdsController* page = Visit();
  ASSERT_NE(page, nullptr);
  // Entry 3 is the game itself: the back slots pass over it.
  EXPECT_EQ(ShownIds(page), (std::vector<std::string>{DemoId(0), DemoId(1), DemoId(2), DemoId(5)}));
  for (const char* slot : {"Btn_MoreAppsMain", "Btn_MoreAppsBack1", "Btn_MoreAppsBack2", "Btn_MoreAppsBack3"}) {
    tw::GameObject* o = world.Find(slot);
    ASSERT_NE(o, nullptr) << slot;
    auto* image = o->GetComponent<tw::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->sprite) << slot << " shows its icon";
    EXPECT_EQ(image->color.r, 1);
  }
  EXPECT_EQ(folder.Exists("CustomAdsFile.json"), true);
  EXPECT_EQ(server.Hits("/more-apps.json"), 1);

  ASSERT_TRUE(content_test::PressButton(world, "Btn_MoreAppsMain"));
  EXPECT_EQ(tw::LastOpenedUrl(), "market://details?id=" + DemoId(0));
  auto* status = world.Find("Txt_MoreAppsStatus")->GetComponent<tw::Text>();
  EXPECT_EQ(status->text, "Opening market://details?id=" + DemoId(0));
  ASSERT_TRUE(content_test::PressButton(world, "Btn_MoreAppsBack3"));
  EXPECT_EQ(tw::LastOpenedUrl(), "market://details?id=" + DemoId(5));

  // Back to the main page, and into the page again in the same visit: it shows what it showed.
  ASSERT_TRUE(content_test::PressButton(world, "Btn_MainMenu"));
  world.StepFrame();
  EXPECT_TRUE(world.Find("Btn_MoreApps"));
  page = Visit();
  EXPECT_EQ(ShownIds(page), (std::vector<std::string>{DemoId(0), DemoId(1), DemoId(2), DemoId(5)}));

  // The next visit of the garage (back from a level): the slots rotate on from the cache, only
  // the icons not yet cached are fetched, and the descriptor is not asked for again.
  ASSERT_TRUE(world.LoadSceneNow("S1_MainMenu"));
  world.StepFrame();
  page = Visit();
  EXPECT_EQ(ShownIds(page), (std::vector<std::string>{DemoId(4), DemoId(6), DemoId(1), DemoId(2)}));
  EXPECT_EQ(server.Hits("/more-apps.json"), 1);
  EXPECT_EQ(server.Hits("/icons/1.png"), 1);
  EXPECT_EQ(server.Hits("/icons/4.png"), 1);
  EXPECT_EQ(prefs.GetInt("MainAdNmbr"), 5);
  EXPECT_EQ(prefs.GetInt("BackAdNmbr"), 3);
}

TEST_F(ShippedMoreApps, AnEmptyPageSaysThereIsNothingToShow) {
  server.Set("/more-apps.json", Body("gone", "text/plain", 404));
  Start();
  AdsController* page = Visit();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ShownIds(page), std::vector<std::string>(4, ""));
  EXPECT_EQ(world.Find("Txt_MoreAppsStatus")->GetComponent<tw::Text>()->text,
            "No other games to show right now");
  ASSERT_TRUE(content_test::PressButton(world, "Btn_MoreAppsMain"));
  EXPECT_EQ(page->lastOpened(), "") << "an empty slot opens nothing";
}

TEST_F(ShippedMoreApps, TheBuildSettingsNameTheMakersAddressAndTheGamesOwnId) {
  ASSERT_EQ(content_test::StartShippedScene(world, prefs, "S1_MainMenu"), "");
  world.StepFrame();
  auto* page = world.FindObjectOfType<AdsController>(true);
  ASSERT_NE(page, nullptr);
  const std::string url = page->DescriptorUrl();
  EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_TRUE(tw::IsDownloadableUrl(url));
  EXPECT_EQ(page->ApplicationId(), kSelf);
  EXPECT_TRUE(IsStoreId(page->ApplicationId()));
  ASSERT_EQ(page->_BackAds.size(), 3u);
  EXPECT_TRUE(page->_MainAd);
  for (const auto& b : page->_BackAds) EXPECT_TRUE(b);
  shared::AdsController.configFileUrlOverride = "http://127.0.0.1:1/x.json";
  EXPECT_EQ(page->DescriptorUrl(), "http://127.0.0.1:1/x.json") << "the command line wins";
}

// The executable headless: `press` events open the page and tap its slots, and the summary
// reports the counters, the slots and the link a tap opened.
TEST_F(ShippedMoreApps, HeadlessRunsDriveThePageWithPressEvents) {
  tw::test::TempDir data;
  const std::string input = (dir.path() / "input.txt").string();
  {
    std::ofstream f(input);
    f << "0.5 press Btn_MoreApps\n20 press Btn_MoreAppsMain\n20.5 press Btn_MoreAppsBack2\n";
  }
  const std::vector<std::string> args = {"sim",     "--scene", "S1_MainMenu", "--data-dir",
                                         data.str(), "--more-apps-url", server.Url("/more-apps.json"),
                                         "--input", input, "--seconds", "21"};
  auto run = tw::test::RunTorqway(args);
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json summary = SummaryOf(run.out);
  EXPECT_EQ(summary["MainAdNmbr"], 1);
  EXPECT_EQ(summary["BackAdNmbr"], 6);
  EXPECT_EQ(summary["moreAppsVersion"], 1);
  EXPECT_EQ(summary["moreAppsSlots"], nlohmann::json({DemoId(0), DemoId(1), DemoId(2), DemoId(5)}));
  EXPECT_EQ(summary["moreAppsOpened"], "market://details?id=" + DemoId(2));
  std::ifstream cached(data.path() / "CustomAdsFile.json");
  std::stringstream text;
  text << cached.rdbuf();
  EXPECT_EQ(text.str(), tw::httpserve::DemoDescriptor(server.Url(""), 1)) << "cached as served";

  // The next start rotates, and finds the served list no newer.
  run = tw::test::RunTorqway(args);
  ASSERT_EQ(run.status, 0) << run.err;
  summary = SummaryOf(run.out);
  EXPECT_EQ(summary["moreAppsSlots"], nlohmann::json({DemoId(4), DemoId(6), DemoId(1), DemoId(2)}));
  EXPECT_EQ(summary["moreAppsOpened"], "market://details?id=" + DemoId(1));
  std::ifstream log(data.path() / "torqway.log");
  std::stringstream lines;
  lines << log.rdbuf();
  EXPECT_NE(lines.str().find("MoreAppsPage: Downloaded version is not new."), std::string::npos) << lines.str();
  EXPECT_EQ(server.Hits("/more-apps.json"), 2);
}

TEST_F(ShippedMoreApps, AHeadlessRunThatNamesNoAddressDownloadsNothing) {
  tw::test::TempDir data;
  const std::string input = (dir.path() / "input.txt").string();
  {
    std::ofstream f(input);
    f << "0.5 press Btn_MoreApps\n";
  }
  auto run = tw::test::RunTorqway(
      {"sim", "--scene", "S1_MainMenu", "--data-dir", data.str(), "--input", input, "--seconds", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json summary = SummaryOf(run.out);
  EXPECT_EQ(summary["moreAppsSlots"], nlohmann::json::parse("[null, null, null, null]"));
  EXPECT_EQ(summary["MainAdNmbr"], 0);
  std::ifstream log(data.path() / "torqway.log");
  std::stringstream lines;
  lines << log.rdbuf();
  EXPECT_NE(lines.str().find("MoreAppsPage: WWW error: https://torqway.example.org/"), std::string::npos) << lines.str();
  EXPECT_NE(lines.str().find("downloads are off in this run"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(data.path() / "CustomAdsFile.json"));
}

TEST(MoreAppsCommandLine, TheDescriptorAddressMustBeAWebAddress) {
  const std::pair<std::vector<std::string>, std::string> bad[] = {
      {{"sim", "--more-apps-url"}, "--more-apps-url needs an http or https address"},
      {{"--more-apps-url", ""}, "--more-apps-url needs an http or https address"},
      {{"--more-apps-url", "ftp://127.0.0.1/x.json"}, "--more-apps-url ftp://127.0.0.1/x.json: not an http or https address"},
      {{"--more-apps-url", "http://127.0.0.1/a b"}, "holds a space"},
      {{"--more-apps-url", "file:///etc/passwd"}, "not an http or https address"},
  };
  for (const auto& [args, message] : bad) {
    SCOPED_TRACE(args.back());
    auto run = tw::test::RunTorqway(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
}  // namespace moreapps_test
