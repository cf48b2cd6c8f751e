// The end-of-run tally: the bank is paid at once and only once, the high score per scene, the
// results one after another, the cash count-up, and the totals cleared with the buttons back.
#include <tuple>

#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "shared/GamePlayControllerState.h"
#include "vehicle/VehicleTestSupport.h"

namespace hud_test {
namespace {

using tw::Vec3;

// The run's figures live in shared state that outlives a test's world, so the fixture zeroes them
// on both sides of each test. A test builds the HUD with TallyHud, fills in the figures, calls
// FncLevelComplete and then steps time to see what is shown and when. Errors logged meanwhile are
// collected, and TearDown fails on those a test has not cleared.
class TallyTest : public vehicle_test::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    Reset();
    // Only errors are kept, and each line is copied into a string because the view belongs to the
    // logger. The sink captures this fixture, so TearDown has to take it out before the fixture
    // dies.
    tw::Log::SetSink([this](tw::LogLevel level, std::string_view line) {
      if (level == tw::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    tw::Log::SetSink({});
    // A test that provokes an error on purpose must clear the list itself. The front() is
    // evaluated only when the check fails, so an empty list is never read.
    EXPECT_TRUE(errors.empty()) << errors.front();
    VehicleTest::TearDown();
    // Zeroes the figures again so that whichever test runs next in this process does not inherit
    // this run's cash or score.
    Reset();
  }
  static void Reset() {
    shared::GamePlayController.finalScore = 0;
    shared::GamePlayController.distanceTravelled = 0;
    shared::GamePlayController.totalHighSpeed = 0;
    shared::GamePlayController.totalOvertakes = 0;
    shared::GamePlayController.checkpointsCount = 0;
    shared::GamePlayController.checkpointsCash = 0;
    shared::GamePlayController.distanceCash = 0;
    shared::GamePlayController.highSpeedCash = 0;
    shared::GamePlayController.overtakesCash = 0;
    shared::GamePlayController.totalCash = 0;
    shared::GamePlayController.checkpointOffset = 0;
    shared::GamePlayController.distTraveled = 0;
  }

  // The HUD of a level scene with the tally's panels, buttons, sticker and texts, started.
  UiGamePlay* TallyHud(const std::string& scene = "S2_Highway") {
    // The scene comes first because its name becomes part of the high-score key. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(world.LoadSceneNow(scene));
    tw::GameObject* o = world.CreateObject("UiManager");
    // Kept inactive until all references below are set, so the HUD does not start half assembled.
    o->SetActive(false);
    auto* hud = o->AddComponent<UiGamePlay>();
    auto child = [&](const char* name) { return world.CreateObject(name, &o->transform()); };
    hud->Ui.Panels.GamePlay = child("GamePlay");
    hud->Ui.Panels.Pause = child("Pause");
    hud->Ui.Panels.LevelComplete = child("LevelComplete");
    // Hidden beforehand, so that finding it active later shows that FncLevelComplete opened it.
    hud->Ui.Panels.LevelComplete->SetActive(false);
    hud->Ui.Buttons.Replay = child("Btn_Replay");
    // The two buttons sit at mirrored x positions, 100 and -100, so swapping them or moving both
    // the same way would show in the position checks.
    hud->Ui.Buttons.Replay->transform().SetLocalPosition(Vec3(100, -50, 0));
    hud->Ui.Buttons.MainMenu = child("Btn_MainMenu");
    hud->Ui.Buttons.MainMenu->transform().SetLocalPosition(Vec3(-100, -50, 0));
    hud->Ui.OtherUi.NewRecordSticker = child("NewRecordSticker");
    hud->Ui.OtherUi.NewRecordSticker->SetActive(false);
    ClsTexts& t = hud->Ui.Texts;
    // The first entry spells out the pair type, and the braced ones after it take that type. Each
    // text is assigned through its member pointer, so a new field needs only one more entry.
    for (auto [field, name] : {std::pair{&ClsTexts::TotalCashEarned, "TotalCashEarned"},
                               {&ClsTexts::ResultDistance, "ResultDistance"},
                               {&ClsTexts::ResultOverTakes, "ResultOverTakes"},
                               {&ClsTexts::ResultScore, "ResultScore"},
                               {&ClsTexts::ResultHighSpeed, "ResultHighSpeed"},
                               {&ClsTexts::ResultCheckPoints, "ResultCheckPoints"},
                               {&ClsTexts::RewardDistance, "RewardDistance"},
                               {&ClsTexts::RewardHighSpeed, "RewardHighSpeed"},
                               {&ClsTexts::RewardOverTakes, "RewardOverTakes"},
                               {&ClsTexts::RewardCheckPoints, "RewardCheckPoints"},
                               {&ClsTexts::MoneyInBank, "MoneyInBank"},
                               {&ClsTexts::Distance, "Distance"}})
      t.*field = child(name)->AddComponent<tw::Text>();
    o->SetActive(true);
    Step();
    // Whatever was logged while loading and starting is dropped, so the list covers only what the
    // tally itself does.
    errors.clear();
    return hud;
  }
  std::vector<std::string> errors;
  static std::string Text(const tw::Ref<tw::Text>& t) { return t->text; }
};

// The trailing comments carry the time since FncLevelComplete, each Frames call adding to the
// last: 0.78 + 0.04 = 0.82. Changing one wait shifts every check after it.
TEST_F(TallyTest, BankIsPaidAtOnceAndTheResultsAppearInTurn) {
  prefs.SetInt("MoneyInBank", 500);
  UiGamePlay* hud = TallyHud();
  // Deliberately not the sum of the parts below (123 + 37 + 40 + 100 = 300), so the bank check
  // shows that the payout takes the total as given and does not add up the rewards.
  shared::GamePlayController.totalCash = 234;
  shared::GamePlayController.finalScore = 120.4f;
  shared::GamePlayController.distanceTravelled = 1.234;
  shared::GamePlayController.distanceCash = 123;
  shared::GamePlayController.totalHighSpeed = 7.5f;
  shared::GamePlayController.highSpeedCash = 37;
  shared::GamePlayController.totalOvertakes = 4;
  shared::GamePlayController.overtakesCash = 40;
  shared::GamePlayController.checkpointsCount = 1;
  shared::GamePlayController.checkpointsCash = 100;
  ClsTexts& t = hud->Ui.Texts;
  hud->FncLevelComplete();
  EXPECT_FALSE(hud->Ui.Panels.GamePlay->activeSelf());
  EXPECT_FALSE(hud->Ui.Panels.Pause->activeSelf());
  EXPECT_TRUE(hud->Ui.Panels.LevelComplete->activeSelf());
  // 500 + 234, read before any frame has run: the payment does not wait for the count-up, which
  // still shows 0.
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 734);
  EXPECT_EQ(Text(t.MoneyInBank), "734");
  EXPECT_EQ(Text(t.TotalCashEarned), "0");
  // Each button is pushed 4000 units outward on its own side, 100 to 4100 and -100 to -4100, with
  // y unchanged.
  EXPECT_EQ(hud->Ui.Buttons.Replay->transform().localPosition(), Vec3(4100, -50, 0));
  EXPECT_EQ(hud->Ui.Buttons.MainMenu->transform().localPosition(), Vec3(-4100, -50, 0));

  // This check and the next bracket the first results between 0.78 s and 0.82 s. The high-speed
  // pair gets a similar bracket, absent at 0.82 s and present at 1.12 s.
  Frames(0.78f);
  EXPECT_EQ(Text(t.ResultScore), "");
  Frames(0.04f);  // 0.82
  EXPECT_EQ(Text(t.ResultScore), "120");
  EXPECT_EQ(Text(t.Distance), "1.23Km");
  EXPECT_EQ(Text(t.ResultDistance), "1.23Km");
  EXPECT_EQ(Text(t.RewardDistance), "123");
  EXPECT_EQ(Text(t.ResultHighSpeed), "");
  Frames(0.3f);  // 1.12
  EXPECT_EQ(Text(t.ResultHighSpeed), "7.50's");
  EXPECT_EQ(Text(t.RewardHighSpeed), "37");
  Frames(0.3f);  // 1.42
  EXPECT_EQ(Text(t.ResultOverTakes), "4");
  EXPECT_EQ(Text(t.RewardOverTakes), "40");
  Frames(0.3f);  // 1.72
  EXPECT_EQ(Text(t.ResultCheckPoints), "1");
  EXPECT_EQ(Text(t.RewardCheckPoints), "100");
  Frames(0.46f);  // 2.18: the count-up has not started
  EXPECT_EQ(Text(t.TotalCashEarned), "0");
  Frames(0.3f);  // 2.48: counting
  // Only strict bounds are checked, so the shape of the count-up may change as long as it is under
  // way at 2.48 s and finished by 2.78 s.
  const int mid = std::stoi(Text(t.TotalCashEarned));
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 234);
  EXPECT_EQ(shared::GamePlayController.checkpointsCash, 100);  // not cleared yet
  Frames(0.3f);  // 2.78: done, totals cleared, buttons coming back
  EXPECT_EQ(Text(t.TotalCashEarned), "234");
  EXPECT_EQ(shared::GamePlayController.checkpointsCash, 0);
  EXPECT_EQ(shared::GamePlayController.checkpointsCount, 0);
  EXPECT_EQ(shared::GamePlayController.distanceCash, 0);
  EXPECT_EQ(shared::GamePlayController.highSpeedCash, 0);
  EXPECT_EQ(shared::GamePlayController.overtakesCash, 0);
  EXPECT_EQ(shared::GamePlayController.checkpointOffset, 0);
  EXPECT_EQ(t.TotalCashEarned->color, tw::Color(1, 0, 0, 1));  // reddened from 1.2 s to 2.2 s
  EXPECT_EQ(t.Distance->color, tw::Color(1, 0, 0, 1));
  // Reaches 3.98 s, by which time both buttons must be back exactly where TallyHud placed them.
  Frames(1.2f);
  EXPECT_EQ(hud->Ui.Buttons.Replay->transform().localPosition(), Vec3(100, -50, 0));
  EXPECT_EQ(hud->Ui.Buttons.MainMenu->transform().localPosition(), Vec3(-100, -50, 0));
  // Still the single payment: neither the count-up nor the clearing of the totals touches the
  // bank.
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 734);
}

// No frame runs between the two calls, so nothing that happens over time can be what stops the
// second one. A second payment would give 500 + 234 + 234 = 968.
TEST_F(TallyTest, SecondCallDoesNotPayTheRunAgain) {
  prefs.SetInt("MoneyInBank", 500);
  UiGamePlay* hud = TallyHud();
  shared::GamePlayController.totalCash = 234;
  hud->FncLevelComplete();
  hud->FncLevelComplete();
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 734);
  EXPECT_EQ(Text(hud->Ui.Texts.MoneyInBank), "734");
}

TEST_F(TallyTest, ABankNearTheIntLimitStaysThereInsteadOfWrapping) {
  // Adding 1147 gives 2147484147, which is 500 above the largest int, so a plain int sum would
  // overflow. The bank is expected to stop at 2147483647.
  prefs.SetInt("MoneyInBank", 2147483000);
  UiGamePlay* hud = TallyHud();
  GamePlayController::totalCash = 1147;
  hud->FncLevelComplete();
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 2147483647);
  EXPECT_EQ(Text(hud->Ui.Texts.MoneyInBank), "2147483647");
  // Capping the bank must be reported exactly once. This is an ASSERT because the next line
  // indexes the list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("the bank"), std::string::npos) << errors[0];
  // The error was expected, so it is removed before TearDown checks the list.
  errors.clear();
}

TEST_F(TallyTest, TheRecordIsStoredWithThePayout) {
  prefs.SetInt("MoneyInBank", 500);
  // The key is the scene name followed by "HighScore", so it must match the scene TallyHud loads
  // by default.
  prefs.SetInt("S2_HighwayHighScore", 100);
  UiGamePlay* hud = TallyHud();
  GamePlayController::totalCash = 234;
  GamePlayController::finalScore = 120.4f;
  hud->FncLevelComplete();
  // A kill now, before the score is shown, keeps both.
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 734);
  // 120.4 beats 100 and is stored truncated. No frame has run yet, so the record is written in the
  // same call as the payout.
  EXPECT_EQ(prefs.GetInt("S2_HighwayHighScore", 0), 120);
  EXPECT_FALSE(hud->Ui.OtherUi.NewRecordSticker->activeSelf());  // the sticker waits its turn
  Frames(0.82f);
  EXPECT_TRUE(hud->Ui.OtherUi.NewRecordSticker->activeSelf());
  EXPECT_EQ(prefs.GetInt("S2_HighwayHighScore", 0), 120);
}

TEST_F(TallyTest, HighScoreIsKeptPerSceneAndTruncated) {
  struct Case {
    const char* scene;
    float score;
    int stored;
    bool sticker;
    int after;
    const char* shown;
  };
  // In the first case 734.7 beats the stored 734 because the comparison uses the untruncated
  // score: the sticker shows, 734 is stored again, and the text rounds to 735. In the second, 900
  // against 900 is no record, since a tie does not count.
  for (auto c : {Case{"S2_Highway", 734.7f, 734, true, 734, "735"},
                 Case{"S2_Highway", 900, 900, false, 900, "900"},
                 Case{"S2_Snow 1", 50.2f, 0, true, 50, "50"}}) {
    prefs.SetInt(std::string(c.scene) + "HighScore", c.stored);
    // A neighbouring key with its own value. If "S2_Snow 1" were shortened to "S2_Snow", its score
    // of 50 would replace this 7.
    prefs.SetInt("S2_SnowHighScore", 7);
    UiGamePlay* hud = TallyHud(c.scene);
    shared::GamePlayController.finalScore = c.score;
    hud->FncLevelComplete();
    // The sticker is enlarged to 5 even when there is no record. When it is shown it shrinks to 1,
    // checked a second after it has appeared.
    EXPECT_EQ(hud->Ui.OtherUi.NewRecordSticker->transform().localScale(), Vec3(5, 5, 5));
    Frames(0.82f);
    EXPECT_EQ(hud->Ui.OtherUi.NewRecordSticker->activeSelf(), c.sticker) << c.scene << c.score;
    EXPECT_EQ(prefs.GetInt(std::string(c.scene) + "HighScore", -1), c.after);
    EXPECT_EQ(Text(hud->Ui.Texts.ResultScore), c.shown);
    EXPECT_EQ(prefs.GetInt("S2_SnowHighScore", -1), 7);  // the variant keeps its own
    if (c.sticker) {
      Frames(1);
      EXPECT_EQ(hud->Ui.OtherUi.NewRecordSticker->transform().localScale(), Vec3(1, 1, 1));
    }
  }
}

}  // namespace
}  // namespace hud_test
