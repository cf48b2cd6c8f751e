// The second network's sandbox: a game id of decimal digits, placements ready after the delays
// (and again after each showing), and every rewarded showing ending Finished, Skipped or Failed.
#include <gtest/gtest.h>

#include "SandboxTestSupport.h"

namespace ads_test {
namespace {

using R = tw::VidnetShowResult;

class SandboxVidnet : public SandboxFixture {
 protected:
  std::function<void(R)> Record() {
    return [this](R r) { outcomes.push_back(r); };
  }
  std::vector<R> outcomes;
};

TEST_F(SandboxVidnet, AGameIdThatIsNotDigitsLeavesTheNetworkOff) {
  Start({{"InitSeconds", "0.1"}, {"LoadSeconds", "0.1"}});
  vidnet->Initialize("12ab", false);
  Seconds(1);
  EXPECT_FALSE(vidnet->IsReady());
  EXPECT_FALSE(vidnet->IsReady("rewardedVideo"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "ads sandbox: the second network's game id \"12ab\" is not decimal digits; it stays off");
  vidnet->Show("rewardedVideo", Record());
  EXPECT_TRUE(outcomes.empty()) << "outcomes come at the end of a frame";
  Frames(1);
  EXPECT_EQ(outcomes, std::vector<R>{R::Failed});
}

TEST_F(SandboxVidnet, PlacementsAreReadyAfterTheDelaysAndEachShowingEndsOnce) {
  Start({{"InitSeconds", "0.5"}, {"LoadSeconds", "1"}, {"VideoSeconds", "3"},
         {"InterstitialSeconds", "2"}});
  vidnet->Initialize("1000001", true);
  Seconds(1.4);
  EXPECT_FALSE(vidnet->IsReady());
  Seconds(0.2);
  EXPECT_TRUE(vidnet->IsReady());
  EXPECT_TRUE(vidnet->IsReady("rewardedVideo"));
  EXPECT_FALSE(vidnet->IsReady("bonus")) << "not a placement of this game";

  // Skipped: the rewarded placement can be skipped at once.
  vidnet->Show("rewardedVideo", Record());
  EXPECT_EQ(FullScreen(), "video");
  EXPECT_FALSE(vidnet->IsReady("rewardedVideo"));
  Frames(1);
  EXPECT_TRUE(Press("Btn_AdSkip"));
  Frames(1);
  EXPECT_EQ(outcomes, std::vector<R>{R::Skipped});
  // Loaded again after the showing; Finished when watched to the end and closed.
  Seconds(1.1);
  ASSERT_TRUE(vidnet->IsReady("rewardedVideo"));
  vidnet->Show("rewardedVideo", Record());
  Seconds(2.9);
  EXPECT_FALSE(Shown("Btn_AdClose"));
  Seconds(0.2);
  EXPECT_TRUE(Press("Btn_AdClose"));
  Frames(1);
  EXPECT_EQ(outcomes, (std::vector<R>{R::Skipped, R::Finished}));
  // Not ready: Failed.
  vidnet->Show("rewardedVideo", Record());
  Frames(1);
  EXPECT_EQ(outcomes.back(), R::Failed);
  EXPECT_EQ(outcomes.size(), 3u);

  // The default placement: skippable only after the countdown; no outcome without a callback.
  vidnet->Show();
  Frames(1);
  EXPECT_EQ(FullScreen(), "video");
  EXPECT_FALSE(Shown("Btn_AdSkip"));
  Seconds(2);
  EXPECT_TRUE(Press("Btn_AdSkip"));
  Frames(1);
  EXPECT_EQ(FullScreen(), "");
  EXPECT_EQ(outcomes.size(), 3u);
}

TEST_F(SandboxVidnet, ShowFailuresAndNoFillGiveFailedAndRetries) {
  Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.2"}, {"ShowFailRate", "1"}});
  vidnet->Initialize("4400123", false);
  Seconds(0.3);
  ASSERT_TRUE(vidnet->IsReady("rewardedVideo"));
  vidnet->Show("rewardedVideo", Record());
  Frames(1);
  EXPECT_EQ(outcomes, std::vector<R>{R::Failed});
  EXPECT_EQ(FullScreen(), "");

  Sandbox empty;
  empty.Start({{"InitSeconds", "0"}, {"LoadSeconds", "0.2"}, {"VidnetFillRate", "0"},
               {"VidnetRetrySeconds", "1"}});
  empty.vidnet->Initialize("4400123", false);
  empty.Seconds(2.5);
  EXPECT_FALSE(empty.vidnet->IsReady());
  // Two placements, each tried at 0.2 s, 1.4 s (and 2.6 s).
  const auto tries = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("did not fill") != std::string::npos;
  });
  EXPECT_EQ(tries, 4);
}

}  // namespace
}  // namespace ads_test
