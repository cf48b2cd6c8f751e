// The delayed loader, the legacy spinner and back key, and the reload and quit buttons, on
// stand-in scenes.
#include <cmath>

#include "SceneflowTestSupport.h"
#include "platform/core/World.h"
#include "sceneflow/LoadingSpin.h"
#include "sceneflow/MenuBackButonHandler.h"
#include "sceneflow/SceneLoader.h"
#include "sceneflow/TestAds.h"
#include "shared/carSelectionState.h"
#include "shared/levelSelectionState.h"

namespace sceneflow_test {
namespace {

using SceneLoaderTest = StandInScenes;

TEST_F(SceneLoaderTest, LoadsAtOnceOrAfterItsDelayCountedFromItsFirstFrame) {
  struct Case {
    float delay;
    int target;
    int frames;  // from the loader's creation to the switch (0.02 s each)
  } cases[] = {{0, 1, 1}, {-1, 2, 1}, {2.5f, 1, 126}, {0.1f, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    ASSERT_TRUE(world.LoadSceneNow("A"));
    auto* loader = world.CreateObject("Loader")->AddComponent<SceneLoader>();
    loader->TargetSceneId = c.target;
    loader->SceneLoadDelay = c.delay;
    // The first frame starts it (its start hook) and, without a delay, switches at its end.
    EXPECT_EQ(FramesUntilSwitch(400), c.frames);
    EXPECT_EQ(world.activeSceneName(), world.buildScenes()[static_cast<size_t>(c.target)]);
    EXPECT_NE(world.Find(world.activeSceneName()), nullptr);
  }
}

TEST_F(SceneLoaderTest, TheWaitGoesOnWhileItsObjectIsHiddenButNotOnceItsSceneIsGone) {
  auto* loader = world.CreateObject("Loader")->AddComponent<SceneLoader>();
  loader->TargetSceneId = 2;
  loader->SceneLoadDelay = 1;
  world.StepFrame();
  loader->gameObject()->SetActive(false);
  EXPECT_EQ(FramesUntilSwitch(100), 50);
  EXPECT_EQ(world.activeSceneName(), "C");

  ASSERT_TRUE(world.LoadSceneNow("A"));
  loader = world.CreateObject("Loader")->AddComponent<SceneLoader>();
  loader->TargetSceneId = 2;
  loader->SceneLoadDelay = 1;
  world.StepFrame();
  world.LoadScene("B");  // the player moves on before the delay is over
  world.StepFrame();
  ASSERT_EQ(world.activeSceneName(), "B");
  EXPECT_EQ(FramesUntilSwitch(100), -1) << "the loader went with its scene";
}

TEST_F(SceneLoaderTest, AnIndexOutsideTheBuildListIsReportedAndNothingChanges) {
  ErrorLog errors;
  auto* loader = world.CreateObject("Loader")->AddComponent<SceneLoader>();
  loader->TargetSceneId = 7;
  EXPECT_EQ(FramesUntilSwitch(5), -1);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines[0], "no scene at build index 7");
}

using LoadingSpinTest = StandInScenes;

TEST_F(LoadingSpinTest, LoadsTheChosenLevelThreeSecondsAfterItFirstRuns) {
  shared::levelSelection.levelName = "B";
  world.CreateObject("Spinner")->AddComponent<LoadingSpin>();
  // Chosen again while the spinner turns: the name is read when the wait ends.
  world.StepFrame();
  shared::levelSelection.levelName = "C";
  EXPECT_EQ(FramesUntilSwitch(400), 150);
  EXPECT_EQ(world.activeSceneName(), "C");
}

TEST_F(LoadingSpinTest, HidingTheSpinnerEndsTheWait) {
  shared::levelSelection.levelName = "B";
  auto* spin = world.CreateObject("Spinner")->AddComponent<LoadingSpin>();
  world.StepFrame();
  spin->gameObject()->SetActive(false);
  EXPECT_EQ(FramesUntilSwitch(200), -1);
}

class MenuBackButonHandlerTest : public StandInScenes {
 protected:
  void SetUp() override {
    StandInScenes::SetUp();
    for (const char* n : {"buyPopUp", "menu", "levelSelect", "carSelect"})
      pages.push_back(world.CreateObject(n));
    handler = world.CreateObject("BackKey")->AddComponent<MenuBackButonHandler>();
    handler->buyPopUpObj = pages[0];
    handler->menuObj = pages[1];
    handler->levelSelectObj = pages[2];
    handler->carSelectObj = pages[3];
  }
  // Which of pop-up, menu, level selection and car selection are shown.
  std::string Shown() const {
    std::string s;
    for (tw::GameObject* p : pages) s += p->activeSelf() ? '1' : '0';
    return s;
  }
  void Show(const std::string& which) {
    for (size_t i = 0; i < pages.size(); ++i) pages[i]->SetActive(which[i] == '1');
  }
  std::vector<tw::GameObject*> pages;
  MenuBackButonHandler* handler = nullptr;
};

TEST_F(MenuBackButonHandlerTest, EscapeStepsBackOnePageAndNeverPastTheMainMenu) {
  struct Case {
    const char* before;  // pop-up, menu, level selection, car selection
    const char* after;
    bool statBars;  // the car selection's stat bars are allowed again
  } cases[] = {
      {"0001", "0100", false},  // car selection -> main menu
      {"0010", "0001", true},   // level selection -> car selection, stat bars back
      {"1001", "1001", false},  // the buy pop-up is open: nothing
      {"1010", "1010", false}, {"0100", "0100", false},  // the main menu: nothing
      {"0011", "0110", false},  // both shown: the car selection is asked first
  };
  world.StepFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Show(c.before);
    shared::carSelection.canRenderGUI = false;
    Key(tw::Key::Escape, true);
    world.StepFrame();
    EXPECT_EQ(Shown(), c.before) << "nothing happens while the key is held";
    Key(tw::Key::Escape, false);
    world.StepFrame();
    EXPECT_EQ(Shown(), c.after);
    EXPECT_EQ(shared::carSelection.canRenderGUI, c.statBars);
    world.StepFrame();
    EXPECT_EQ(Shown(), c.after) << "one release, one step";
  }
}

TEST_F(MenuBackButonHandlerTest, PagesThatAreNotAuthoredCountAsClosed) {
  handler->buyPopUpObj = {};
  handler->menuObj = {};
  Show("0001");
  world.StepFrame();
  Key(tw::Key::Escape, true);
  world.StepFrame();
  Key(tw::Key::Escape, false);
  world.StepFrame();
  EXPECT_EQ(Shown(), "0000");
}

TEST_F(MenuBackButonHandlerTest, NamesItsObjectInTheLogWhenItFirstRuns) {
  std::vector<std::string> lines;
  tw::Log::SetSink([&lines](tw::LogLevel, std::string_view line) { lines.emplace_back(line); });
  world.StepFrame();
  world.StepFrame();
  tw::Log::SetSink({});
  EXPECT_EQ(lines, std::vector<std::string>{"BackKey"});
}

using TestAdsTest = StandInScenes;

TEST_F(TestAdsTest, ReloadBuildsTheActiveSceneAgainAndQuitStopsTheGame) {
  ASSERT_TRUE(world.LoadSceneNow("B"));
  // A handle, not an address: the new scene's root may be allocated where the old one was.
  tw::Ref<tw::GameObject> first = world.Find("B");
  ASSERT_TRUE(first);
  auto* buttons = world.CreateObject("Buttons")->AddComponent<TestAds>();
  buttons->ReloadScene();
  world.StepFrame();
  EXPECT_EQ(world.activeSceneName(), "B");
  EXPECT_NE(world.Find("B"), nullptr);
  EXPECT_FALSE(first) << "the old scene's root is gone";
  EXPECT_EQ(world.Find("Buttons"), nullptr);

  buttons = world.CreateObject("Buttons")->AddComponent<TestAds>();
  EXPECT_FALSE(world.quitRequested());
  buttons->QuitApplication();
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace sceneflow_test
