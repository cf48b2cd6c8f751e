// The sandbox's settings by name: what `--ads-sandbox KEY=VALUE` accepts, the one-line errors it
// gives for the rest, and the overrides reaching the sandbox of a run.
#include <gtest/gtest.h>

#include "SandboxTestSupport.h"
#include "platform/ads/AdClientSettings.h"
#include "platform/app/CommandLine.h"

namespace ads_test {
namespace {

// Follows a sandbox override from its text to the service that uses it. The parser splits
// KEY=VALUE and checks it, giving an empty string on success or a one-line error; applying a pair
// writes the typed value into a settings record. The command line collects accepted pairs in order
// and puts the option and its argument before a parser error. The service lays the pairs over the
// authored settings at its first connection, and a later connection leaves them as they are.
TEST(SandboxSettings, OverridesByNameAndTheirErrors) {
  // The rows probe limits as well as plain mistakes. Rates of 0 and 1 pass and 1.5 does not; 1e9
  // is a number but exceeds 3600; a leading plus sign and hexadecimal are refused. RewardType may
  // be empty, FailureMessages may not.
  struct Case {
    const char* arg;
    const char* error;  // "" accepted
  } cases[] = {
      {"LoadSeconds=0.25", ""},
      {"InitSeconds=0", ""},
      {"RewardedFillRate=0", ""},
      {"BannerFillRate=1", ""},
      {"Seed=42", ""},
      {"Viewer=Skip", ""},
      {"Viewer=WatchToEnd", ""},
      {"FailureMessages=No fill.|Timeout", ""},
      {"VidnetPlacements=video|rewardedVideo|bonus", ""},
      {"RewardType=gems", ""},
      {"RewardType=", ""},
      {"LoadSeconds=-1", "LoadSeconds needs seconds from 0 to 3600"},
      {"LoadSeconds=1e9", "LoadSeconds needs seconds from 0 to 3600"},
      {"LoadSeconds=soon", "LoadSeconds needs seconds from 0 to 3600"},
      {"LoadSeconds=inf", "LoadSeconds needs seconds from 0 to 3600"},
      {"RewardedFillRate=1.5", "RewardedFillRate needs a rate from 0 to 1"},
      {"VidnetFillRate=+0.5", "VidnetFillRate needs a rate from 0 to 1"},
      {"Seed=-3", "Seed needs a whole number of 0 or more"},
      {"Seed=0x10", "Seed needs a whole number of 0 or more"},
      {"Viewer=robot", "Viewer needs Player, WatchToEnd or Skip"},
      {"FailureMessages=a||b", "FailureMessages needs entries separated by |, none empty"},
      {"FailureMessages=", "FailureMessages needs entries separated by |, none empty"},
      {"FillRate=1", "no sandbox setting named 'FillRate'"},
      {"fillrate\n=1", "no sandbox setting named 'fillrate\\x0A'"},
      {"=1", "needs KEY=VALUE"},
      {"LoadSeconds", "needs KEY=VALUE"},
  };
  for (const Case& c : cases) {
    std::pair<std::string, std::string> kv;
    EXPECT_EQ(tw::ParseAdSandboxOverride(c.arg, kv), c.error) << c.arg;
  }
  // Here the key and value arrive already split; the list is cut at | and keeps the space inside
  // its first entry.
  tw::AdSandboxSettings s;
  EXPECT_EQ(tw::ApplyAdSandboxOverride(s, "FailureMessages", "No fill.|Timeout"), "");
  EXPECT_EQ(s.FailureMessages, (std::vector<std::string>{"No fill.", "Timeout"}));
  EXPECT_EQ(tw::ApplyAdSandboxOverride(s, "Viewer", "Skip"), "");
  EXPECT_EQ(s.Viewer, tw::AdSandboxViewer::Skip);
  // Every setting of the record can be overridden.
  EXPECT_EQ(tw::AdSandboxSettingNames().size(), 19u);
}

TEST(SandboxSettings, CommandLineTakesRepeatedOverridesAndRefusesBadOnesInOneLine) {
  auto r = tw::ParseCommandLine({"sim", "--ads-sandbox", "LoadSeconds=0.5", "--ads-sandbox",
                                 "Viewer=Skip", "--seconds", "3"});
  ASSERT_EQ(r.error, "");
  const std::vector<std::pair<std::string, std::string>> want = {{"LoadSeconds", "0.5"},
                                                                 {"Viewer", "Skip"}};
  EXPECT_EQ(r.options.adsSandbox, want);
  r = tw::ParseCommandLine({"--ads-sandbox"});
  EXPECT_EQ(r.error, "--ads-sandbox needs KEY=VALUE");
  r = tw::ParseCommandLine({"sim", "--ads-sandbox", "RewardedFillRate=2"});
  EXPECT_EQ(r.error, "--ads-sandbox RewardedFillRate=2: RewardedFillRate needs a rate from 0 to 1");
  // The line break is in the value this time, and is escaped where the argument is quoted back, so
  // the error stays on one line.
  r = tw::ParseCommandLine({"--ads-sandbox", "Bogus=1\n2"});
  EXPECT_EQ(r.error, "--ads-sandbox Bogus=1\\x0A2: no sandbox setting named 'Bogus'");
  EXPECT_NE(tw::UsageText().find("--ads-sandbox KEY=VALUE"), std::string::npos);
}

class SandboxOverrides : public SandboxFixture {};

TEST_F(SandboxOverrides, ReachTheSandboxOverTheAuthoredSettings) {
  world.MakeCurrent();
  // Installed by hand because Start() would connect without authored settings and so settle the
  // values before this test could supply its own.
  service = tw::InstallAdNetworkService(world, {{"LoadSeconds", "0.25"}, {"Seed", "9"}});
  tw::AdClientSettings authored;
  // Set in both places so that the winner shows: 0.25 from the override, not 3.
  authored.Sandbox.LoadSeconds = 3;
  authored.Sandbox.InitSeconds = 0.1f;
  service->Connect(&authored);
  ASSERT_NE(service->sandboxSettings(), nullptr);
  EXPECT_EQ(service->sandboxSettings()->LoadSeconds, 0.25f);
  EXPECT_EQ(service->sandboxSettings()->Seed, 9);
  EXPECT_EQ(service->sandboxSettings()->InitSeconds, 0.1f);  // authored, not overridden
  // The first connection decides: later ones keep the same clients.
  tw::AdnetClient* first = service->adnet();
  service->Connect(nullptr);
  EXPECT_EQ(service->adnet(), first);
  EXPECT_EQ(service->sandboxSettings()->LoadSeconds, 0.25f);
}

}  // namespace
}  // namespace ads_test
