// The shipped levels' HUD as a player meets it: the score while driving, pausing from the keyboard
// and at focus loss, the doubling shown on the tally, and no way out of the tally before it has
// cleared the run's totals.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ShippedHud.h"
#include "platform/app/GameHooks.h"
#include "platform/core/NumberFormat.h"

namespace hud_test {
namespace {

std::string ContentText(const std::string& relative) {
  std::ifstream file(tw::test::SourceDir() + "/content/" + relative + ".json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Whether the content file or a template it places (one level down) holds a run controller.
bool HasRunController(const std::string& relative) {
  const std::string text = ContentText(relative);
  if (text.find("\"GamePlayController\"") != std::string::npos) return true;
  const std::regex placed("\"template\"\\s*:\\s*\"([^\"]+)\"");
  for (std::sregex_iterator m(text.begin(), text.end(), placed), end; m != end; ++m)
    if (ContentText("Resources/" + (*m)[1].str()).find("\"GamePlayController\"") != std::string::npos)
      return true;
  return false;
}

bool Overlap(const tw::Rect& a, const tw::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool OnScreen(const tw::Rect& r, tw::Vec2 screen) {
  return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= screen.x &&
         r.y + r.h <= screen.y;
}
const tw::Rect* RectOf(tw::World& w, const std::string& name) {
  tw::GameObject* g = w.FindIncludingInactive(name);
  const tw::UiRect* r = g ? g->GetComponent<tw::UiRect>() : nullptr;
  return r && r->laidOut() ? &r->rect() : nullptr;
}

class ShippedHud : public ShippedHudTest {
 protected:
  void Apply(const char* event, const std::string& arg) {
    const tw::SimInputHandler* h = tw::GameHooks::FindSimInput(event);
    ASSERT_NE(h, nullptr) << event;
    h->apply(world, {arg});
  }
  bool Paused() {
    tw::GameObject* panel = world.FindIncludingInactive("Pnl_Pause");
    return world.time().timeScale == 0 && panel && panel->activeInHierarchy();
  }
  // Drives until the car crashes (at most `limit` seconds); returns whether it did.
  bool DriveUntilCrash(float limit) {
    for (long i = std::lround(limit * 50); i > 0 && !CarController::hasCrashed; --i)
      world.StepFrame();
    Seconds(0.1f);
    return CarController::hasCrashed;
  }
  void KeyFrames(tw::Key k) {
    Key(k);
    Seconds(0.06f);  // down, up, and the frame after
  }
};

TEST_F(ShippedHud, EveryLevelShowsTheScoreWhileDriving) {
  Load("S2_Highway");
  const std::vector<std::string> scenes = world.buildScenes();
  int levels = 0;
  for (const std::string& scene : scenes) {
    // A level is a scene with a run controller, in its own file or in a template it places.
    if (!HasRunController("Scenes/" + scene)) continue;
    GamePlayController::trafficDisabled = true;
    ASSERT_TRUE(world.LoadSceneNow(scene)) << scene;
    world.StepFrame();
    UiGamePlay* hud = Hud();
    SCOPED_TRACE(scene);
    ASSERT_NE(hud, nullptr) << "a level without the run HUD";
    ++levels;
    Apply("accel", "on");
    Seconds(6);
    tw::Text* score = hud->Ui.Texts.GamePlayScore.get();
    ASSERT_NE(score, nullptr) << "the HUD has no score text";
    EXPECT_GT(GamePlayController::finalScore, 10);
    EXPECT_EQ(score->text, tw::FormatInt(static_cast<long long>(GamePlayController::finalScore)));
    EXPECT_TRUE(score->gameObject()->activeInHierarchy());
    // On screen and clear of the badges that show while driving, in landscape and portrait.
    tw::GameObject* high = hud->Ui.Panels.HighSpeed.get();
    tw::GameObject* combo = hud->Ui.Panels.ComboOvertakes.get();
    ASSERT_TRUE(high && combo);
    high->SetActive(true);
    combo->SetActive(true);
    for (tw::Vec2 screen : {tw::Vec2(1280, 720), tw::Vec2(720, 1280), tw::Vec2(1920, 1080)}) {
      ui->SetScreenSize(screen);
      ui->Layout();
      const tw::Rect* s = RectOf(world, "ScoreBox");
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(OnScreen(*s, screen)) << screen.x << "x" << screen.y;
      for (const char* other : {"SpeedBox", "DistanceBox", "Pnl_HighSpeed", "Pnl_ComboOvertakes",
                                "Btn_ShowControls", "Btn_ChangeCamera", "Btn_Pause"}) {
        const tw::Rect* o = RectOf(world, other);
        ASSERT_NE(o, nullptr) << other;
        EXPECT_FALSE(Overlap(*s, *o)) << other << " at " << screen.x << "x" << screen.y;
      }
    }
    ui->SetScreenSize({1280, 720});
    high->SetActive(false);
    combo->SetActive(false);
  }
  EXPECT_GE(levels, 5) << "the build list's levels";
}

TEST_F(ShippedHud, EscapeAndPPauseAndResumeAndLosingFocusPauses) {
  Load("S2_Highway");
  Apply("accel", "on");
  Seconds(2);
  for (tw::Key k : {tw::Key::Escape, tw::Key::P}) {
    KeyFrames(k);
    ASSERT_TRUE(Paused()) << tw::KeyName(k);
    const float z = CarController::thisPosition.z;
    Seconds(1);
    EXPECT_EQ(CarController::thisPosition.z, z) << "the run goes on while paused";
    KeyFrames(k);
    EXPECT_FALSE(Paused()) << tw::KeyName(k) << " resumes";
    EXPECT_EQ(world.time().timeScale, 1);
    Seconds(0.5f);
    EXPECT_GT(CarController::thisPosition.z, z);
  }
  input->Inject(tw::InputEvent::Simple(tw::InputEvent::Type::FocusLost));
  Seconds(0.04f);
  EXPECT_TRUE(Paused()) << "focus lost";
  input->Inject(tw::InputEvent::Simple(tw::InputEvent::Type::FocusGained));
  Seconds(0.5f);
  EXPECT_TRUE(Paused()) << "regaining the focus leaves the game paused for the player";
  ASSERT_TRUE(ClickWhereDrawn("Btn_Resume"));
  Seconds(0.06f);
  EXPECT_FALSE(Paused());
}

TEST_F(ShippedHud, NeitherThePauseKeysNorAnyButtonLeaveTheTallyBeforeItClearsTheTotals) {
  // A run that passes a checkpoint before it crashes: the first seed (from 15 on) whose
  // self-steered drive gets that far, so a change to the traffic only moves the seed.
  int seed = 15;
  for (;; ++seed) {
    ASSERT_LT(seed, 45) << "no seeded drive passed a checkpoint before crashing";
    world.random().Seed(static_cast<uint64_t>(seed));
    Load("S2_Highway");
    Apply("controls", "1");
    Apply("accel", "on");
    Apply("autosteer", "on");
    ASSERT_TRUE(DriveUntilCrash(600)) << "the seeded drive did not crash, seed " << seed;
    if (GamePlayController::checkpointsCash > 0) break;
  }
  const int cash = GamePlayController::totalCash;
  int loads = 0;
  world.AddStageHandler(tw::Stage::SceneLoaded, [&loads] { ++loads; });
  // The level-failed panel, then the tally: a player mashing keys and whatever is on screen.
  ASSERT_TRUE(ClickWhereDrawn("Btn_Continue"));
  const tw::Key keys[] = {tw::Key::Escape, tw::Key::P, tw::Key::Return};
  int frame = 0;
  for (; GamePlayController::checkpointsCash != 0 && frame < 50 * 10; ++frame) {
    world.StepFrame();
    if (frame % 3 != 0) continue;
    Key(keys[(frame / 3) % 3]);
    std::vector<tw::Vec2> targets;
    for (tw::Button* b : world.FindObjectsOfType<tw::Button>())
      if (const tw::UiRect* r = b->gameObject()->GetComponent<tw::UiRect>(); r && r->laidOut())
        if (OnScreen(r->rect(), ui->screenSize()))
          targets.push_back({r->rect().x + r->rect().w / 2, r->rect().y + r->rect().h / 2});
    if (!targets.empty()) ClickAt(targets[(frame / 3) % targets.size()]);
    ASSERT_EQ(loads, 0) << "left the tally " << frame * 0.02f
                        << " s in, before it cleared the totals";
    ASSERT_FALSE(Paused()) << "paused during the end-of-run panels";
  }
  ASSERT_EQ(GamePlayController::checkpointsCash, 0) << "the tally never cleared the totals";
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), cash);
  // Once they are in place the tally's buttons work: the next run starts with nothing carried.
  Seconds(1.5f);
  ASSERT_TRUE(ClickWhereDrawn("Btn_Replay"));
  Seconds(0.1f);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(GamePlayController::checkpointsCash, 0);
  EXPECT_FALSE(CarController::hasCrashed);
}

TEST_F(ShippedHud, TheTallyShowsThatTheTotalIsDoubled) {
  Load("S2_Highway");
  Apply("accel", "on");
  ASSERT_TRUE(DriveUntilCrash(120)) << "the seeded drive did not crash";
  ASSERT_TRUE(ClickWhereDrawn("Btn_Continue"));
  Seconds(4);
  const std::string total = TextOf("Txt_TotalCashEarned");
  EXPECT_EQ(total, tw::FormatInt(GamePlayController::totalCash));
  EXPECT_EQ(TextOf("Txt_CashDoubled"), "\u00d72");
  tw::GameObject* badge = world.FindIncludingInactive("Img_CashDoubled");
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->activeInHierarchy());
  for (tw::Vec2 screen : {tw::Vec2(1280, 720), tw::Vec2(720, 1280)}) {
    ui->SetScreenSize(screen);
    ui->Layout();
    const tw::Rect* b = RectOf(world, "Img_CashDoubled");
    const tw::Rect* t = RectOf(world, "Txt_TotalCashEarned");
    const tw::Rect* label = RectOf(world, "TOTALCASH_Label");
    ASSERT_TRUE(b && t && label);
    EXPECT_TRUE(OnScreen(*b, screen));
    // On the total's row, between the row's label and the total, touching neither.
    EXPECT_LT(b->y, t->y + t->h);
    EXPECT_GT(b->y + b->h, t->y);
    EXPECT_LE(b->x + b->w, t->x);
    EXPECT_GE(b->x, label->x + label->w);
  }
}

}  // namespace
}  // namespace hud_test
