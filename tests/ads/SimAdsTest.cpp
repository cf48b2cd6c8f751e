// Whole headless sessions of the torqway executable driving the garage's ads with `press` events
// and the sandbox's scripted outcomes: the summary's chosen routines, reward flag and banner
// state; the FreeCash video paying only when watched to the end; bad --ads-sandbox arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TestSupport.h"

namespace {

using tw::test::RunTorqway;

// The last line of a headless run's output: its summary.
nlohmann::json Summary(const std::string& out) {
  const auto end = out.find_last_not_of('\n');
  const auto start = out.rfind('\n', end);
  return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// How many lines of the session's log (in its data folder) read `line`, with or without the
// error prefix.
int Logged(const std::string& data, const std::string& line) {
  std::istringstream log(Slurp(data + "/torqway.log"));
  int n = 0;
  for (std::string l; std::getline(log, l);)
    if (l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0) ++n;
  return n;
}

// Quick networks and short videos, for every session below.
std::vector<std::string> QuickSim(const std::string& data, const std::string& seconds) {
  return {"sim",           "--scene",         "S1_MainMenu",       "--seconds",
          seconds,         "--data-dir",      data,                "--ads-sandbox",
          "InitSeconds=0", "--ads-sandbox",   "LoadSeconds=0.2",   "--ads-sandbox",
          "VideoSeconds=3", "--ads-sandbox",  "RewardSeconds=3"};
}

TEST(SimAds, TheMainPagesBannerIsInTheSummary) {
  tw::test::TempDir dir;
  auto run = RunTorqway(QuickSim(dir.str() + "/data", "1.5"));
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json s = Summary(run.out);
  ASSERT_TRUE(s.contains("adsBanner")) << run.out;
  EXPECT_EQ(s["adsBanner"]["bannerType"], "Adaptive");
  EXPECT_EQ(s["adsBanner"]["bannerPosition"], "Bottom");
  EXPECT_EQ(s["adsBanner"]["adnetBannerPosition"], 1);
  EXPECT_EQ(s["adsBanner"]["onScreen"], true);
  EXPECT_EQ(s["adsBanner"]["widthPixels"], 1280);
  EXPECT_GT(s["adsBanner"]["heightPixels"].get<double>(), 0);
  EXPECT_EQ(s["adsRoutines"]["delegateShowBanner"], "RequestAdnetBanner");
  EXPECT_TRUE(s["adsRoutines"]["delegateShowRewarded"].is_null()) << "nothing asked for yet";
  EXPECT_EQ(s["isRewardedAdFinished"], false);
  EXPECT_EQ(s["adsFullScreen"], "");
}

// The FreeCash panel opens at 5.2 s (the second car's platform round trip) and its video is
// asked for at 5.6 s; it earns its reward at 8.6 s.
constexpr const char* kToFreeCashVideo =
    "0.1 press Btn_VehicleSelection\n"
    "0.3 press Btn_NextVehicle\n"
    "5.2 press Btn_BuyVehicle\n"
    "5.6 press Btn_FreeCashVideo\n";

struct VideoCase {
  const char* name;
  std::vector<std::string> sandbox;  // more --ads-sandbox settings
  const char* later;                 // more input after the video was asked for
  int cash;                          // in the bank at the end
  bool finished;                     // isRewardedAdFinished
  const char* routine;               // delegateShowRewarded
  const char* line;                  // logged
  int times;                         // that often (the second network's outcome is logged by
                                     // the trigger and again by the manager)
};

TEST(SimAds, TheFreeCashVideoPaysOnlyWhenWatchedToTheEnd) {
  const VideoCase cases[] = {
      {"watched, then closed", {}, "9.0 press Btn_AdClose\n", 500, true, "ShowAdnetRewardedAd",
       "The ad was successfully shown.", 1},
      {"skipped", {}, "6.5 press Btn_AdSkip\n", 0, false, "ShowAdnetRewardedAd",
       "The ad was skipped before reaching the end.", 1},
      {"left open after the reward", {}, "", 500, true, "ShowAdnetRewardedAd",
       "The ad was successfully shown.", 1},
      // The first network has no video: the second network's shows, and its showing fails.
      {"failed on the second network", {"RewardedFillRate=0", "ShowFailRate=1"}, "", 0, false,
       "ShowVidnetRewarded", "The ad failed to be shown.", 2},
      {"skipped on the second network", {"RewardedFillRate=0"}, "6.5 press Btn_AdSkip\n", 0,
       false, "ShowVidnetRewarded", "The ad was skipped before reaching the end.", 2},
      {"watched on the second network", {"RewardedFillRate=0"}, "9.0 press Btn_AdClose\n", 500,
       false, "ShowVidnetRewarded", "The ad was successfully shown.", 2},
  };
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.name);
    tw::test::TempDir dir;
    const std::string data = dir.str() + "/data", input = dir.str() + "/session.txt";
    std::ofstream(input) << kToFreeCashVideo << c.later;
    std::vector<std::string> args = QuickSim(data, "10");
    args.insert(args.end(), {"--input", input});
    for (const std::string& s : c.sandbox) args.insert(args.end(), {"--ads-sandbox", s});
    auto run = RunTorqway(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json s = Summary(run.out);
    EXPECT_EQ(s["MoneyInBank"], c.cash) << run.out;
    EXPECT_EQ(s["isRewardedAdFinished"], c.finished);
    EXPECT_EQ(s["adsRoutines"]["delegateShowRewarded"], c.routine);
    EXPECT_EQ(Logged(data, c.line), c.times) << Slurp(data + "/torqway.log");
    EXPECT_EQ(run.err.find("no active button"), std::string::npos) << run.err;
  }
}

TEST(SimAds, ABadSandboxSettingIsOneLineAndNoRun) {
  tw::test::TempDir dir;
  struct Case {
    const char* arg;
    const char* says;
  } cases[] = {
      {"Nope=1", "no sandbox setting named 'Nope'"},
      {"LoadSeconds=abc", "LoadSeconds needs seconds"},
      {"LoadSeconds", "--ads-sandbox LoadSeconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    auto run = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "0.1", "--data-dir",
                           dir.str() + "/data", "--ads-sandbox", c.arg});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
