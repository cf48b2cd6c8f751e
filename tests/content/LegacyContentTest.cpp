// The shipped content of the legacy garage, and the screenshot key in every scene: every scene of
// the build list has the key; every legacy level ends with the legacy score display, which pays
// the run into the classic garage's coins (not the canvas garage's bank) with the canvas tally
// out of sight; the classic garage names every legacy level, lists the catalogue's cars in order
// with their nine paints and six wheel sets, reads taps only after the drag detector and keeps its
// menus on the layer only its menu camera draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ShippedContentSupport.h"
#include "ShippedLists.h"
#include "environment/BladeRot.h"
#include "environment/DirRot.h"
#include "environment/Rotate.h"
#include "environment/ShowcaseMovement.h"
#include "environment/takeScreenShot.h"
#include "garage/MouseDrag.h"
#include "legacy/EndScoreDisplayer.h"
#include "legacy/MainMenu.h"
#include "legacy/buyPopUP.h"
#include "legacy/carSelection.h"
#include "legacy/freeCoinsADpromotion.h"
#include "legacy/levelSelection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderable.h"
#include "platform/render/TextMesh.h"
#include "run/GamePlayController.h"
#include "shared/ClassWideState.h"
#include "vehicle/SoundController.h"

namespace content_test {
namespace {

// Starts shipped scenes by name, each in a fresh world with its own save, and checks both what is
// placed in them and what they do as frames go by. EveryScene and LegacyLevel take the scene name
// as their parameter, while ClassicGarageContent loads its scene in SetUp. Save values have to be
// in prefs before StartShippedScene. No test drives a run to its end: the shared totals are
// written by hand and gameEnded is raised, then stepped frames play the score display's sequence.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { shared::ResetClassWideState(); }
  void TearDown() override {
    StopShippedScene(world);
    shared::ResetClassWideState();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.StepFrame();
  }
  tw::PrefStore prefs;
  tw::World world;
};

class EveryScene : public SceneTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryScene, HasTheScreenshotKey) {
  ASSERT_EQ(StartShippedScene(world, prefs, GetParam()), "");
  EXPECT_NE(world.FindObjectOfType<takeScreenShot>(true), nullptr);
}

// One instantiation serves the spinner test further down too, since googletest joins tests and
// parameters only when it registers them.
INSTANTIATE_TEST_SUITE_P(BuildList, EveryScene, ::testing::ValuesIn(BuildListScenes()),
                         [](const auto& info) { return TestNameOf(info.param); });

// Every spinner and swinger of a scene turns as the frames go by, wherever it was put.
TEST_P(EveryScene, ItsSpinnersAndSwingersTurn) {
  ASSERT_EQ(StartShippedScene(world, prefs, GetParam()), "");
  Frames(2);
  std::vector<std::pair<tw::GameObject*, tw::Quat>> turning;
  // Only components that can run are noted, together with their rotation at this moment. A scene
  // without spinners leaves the list empty and passes.
  auto note = [&](tw::Component* c) {
    if (c->isActiveAndEnabled()) turning.emplace_back(c->gameObject(), c->gameObject()->transform().rotation());
  };
  for (tw::Component* c : world.FindObjectsOfType<Rotate>()) note(c);
  for (tw::Component* c : world.FindObjectsOfType<BladeRot>()) note(c);
  for (tw::Component* c : world.FindObjectsOfType<DirRot>()) note(c);
  // Just the first and last pose are compared, so the 30 frames must not come out as a whole turn
  // or swing for a decoration, or it would read as standing still.
  Frames(30);
  for (const auto& [g, before] : turning)
    EXPECT_GT(tw::QuatAngle(before, g->transform().rotation()), 5.0f) << g->name() << " stands still";
}

// The decorations are placed: the showroom's turntable lights, fans and sweeping camera, the
// highway's and the desert's wind turbines, the showcase's car on the steering axis.
TEST(Decorations, ArePlacedInTheClassicGarageTheLevelsAndTheShowcase) {
  // The four flags say whether the scene has a Rotate, BladeRot, DirRot and ShowcaseMovement, in
  // that order. False is checked too: a Rotate found in highway would fail.
  struct Case {
    const char* scene;
    bool rotate, blade, swing, mover;
  };
  for (const Case& c : {Case{"ClassicGarage", true, true, true, false}, Case{"highway", false, true, false, false},
                        Case{"S2_Desert", false, true, false, false}, Case{"Showcase", false, false, false, true}}) {
    SCOPED_TRACE(c.scene);
    shared::ResetClassWideState();
    tw::PrefStore prefs;
    tw::World world;
    ASSERT_EQ(StartShippedScene(world, prefs, c.scene), "");
    EXPECT_EQ(world.FindObjectOfType<Rotate>() != nullptr, c.rotate);
    EXPECT_EQ(world.FindObjectOfType<BladeRot>() != nullptr, c.blade);
    EXPECT_EQ(world.FindObjectOfType<DirRot>() != nullptr, c.swing);
    EXPECT_EQ(world.FindObjectOfType<ShowcaseMovement>() != nullptr, c.mover);
    StopShippedScene(world);
  }
  shared::ResetClassWideState();
}

class LegacyLevel : public SceneTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LegacyLevel, EndsWithTheLegacyScoreDisplayPayingTheRunIntoTheClassicCoins) {
  // The two purses start at different amounts, 1000 and 77, so a payment into the wrong one shows.
  prefs.SetInt("TotalCoins", 1000);
  prefs.SetInt("MoneyInBank", 77);
  ASSERT_EQ(StartShippedScene(world, prefs, GetParam()), "");
  Frames(5);
  GamePlayController* run = world.FindObjectOfType<GamePlayController>();
  ASSERT_NE(run, nullptr);
  tw::GameObject* panel = run->gameEndMenu.get();
  ASSERT_NE(panel, nullptr) << "the run shows an end menu";
  EndScoreDisplayer* display = panel->GetComponent<EndScoreDisplayer>();
  ASSERT_NE(display, nullptr) << "the legacy score display";
  EXPECT_FALSE(panel->activeSelf()) << "hidden until the run ends";
  // The run ends as a crash ends it, with these totals.
  auto& totals = shared::GamePlayController;
  // All totals are written before gameEnded is raised, because the listeners work from them during
  // the raise: no frame is stepped before the cash and the panel are checked.
  totals.isGameEnded = true;
  totals.distTraveled = totals.distanceTravelled = 1.5;
  totals.totalOvertakes = 3;
  totals.totalHighSpeed = 2;
  totals.checkpointsCash = 100;
  totals.checkpointsCount = 1;
  // The fraction tells two conversions apart: the record is saved cut to 480, while the display
  // rounds to 481.
  totals.finalScore = 480.6f;
  shared::CarController.gameEnded.Raise(nullptr);
  // The shares follow the totals set above: 30 for distance 1.5, 150 for 3 overtakes, 10 for high
  // speed 2 and 100 from the checkpoints. Their sum of 290 is doubled to 580, so the coins go from
  // 1000 to 1580.
  ASSERT_EQ(totals.totalCash, 2 * (30 + 150 + 10 + 100));
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(prefs.GetInt("TotalCoins", 0), 1000 + totals.totalCash) << "paid at once";
  Frames(200);  // the whole sequence
  EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 77) << "the canvas bank is not paid";
  EXPECT_EQ(prefs.GetInt(GetParam() + "HighScore", 0), 480);
  EXPECT_EQ(totals.distanceCash, 0) << "the run's totals are cleared at the end";
  EXPECT_EQ(totals.overtakesCash, 0);
  EXPECT_EQ(totals.highSpeedCash, 0);
  EXPECT_EQ(display->scoreText->text, "481");
  EXPECT_EQ(display->cashText->text, std::to_string(totals.totalCash)) << "counted up";
  EXPECT_EQ(display->availableCashText->text, std::to_string(1000 + totals.totalCash));
  EXPECT_TRUE(display->NewSticker->activeSelf());
  EXPECT_EQ(display->playAgainButton->transform().localPosition(), display->originalPositions[0])
      << "the buttons are back";
  // The canvas tally and its level-failed panel stay out of sight.
  tw::GameObject* tally = world.FindIncludingInactive("Pnl_LevelComplete");
  tw::GameObject* failed = world.FindIncludingInactive("Pnl_LevelFailed");
  ASSERT_NE(failed, nullptr);
  EXPECT_FALSE(failed->activeInHierarchy());
  EXPECT_FALSE(tally && tally->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(BuildList, LegacyLevel, ::testing::ValuesIn(BuildListLegacyLevels()),
                         [](const auto& info) { return TestNameOf(info.param); });

TEST_F(SceneTest, TheLegacyScoreDisplayShowsNoStickerForAScoreThatOnlyEqualsTheRecordAndCountsUpToZero) {
  // The key is the scene's name followed by HighScore. The record equals the coming score of 300,
  // so this is the border case: only a higher score earns the sticker.
  prefs.SetInt("DesertHighScore", 300);
  ASSERT_EQ(StartShippedScene(world, prefs, "Desert"), "");
  Frames(5);
  GamePlayController* run = world.FindObjectOfType<GamePlayController>();
  ASSERT_NE(run, nullptr);
  shared::GamePlayController.isGameEnded = true;
  shared::GamePlayController.finalScore = 300;
  shared::CarController.gameEnded.Raise(nullptr);
  EndScoreDisplayer* display = run->gameEndMenu->GetComponent<EndScoreDisplayer>();
  ASSERT_EQ(shared::GamePlayController.totalCash, 0);
  Frames(200);
  EXPECT_FALSE(display->NewSticker->activeSelf());
  EXPECT_EQ(prefs.GetInt("DesertHighScore", 0), 300);
  EXPECT_EQ(display->cashText->text, "0");
  EXPECT_EQ(display->mainMenuButton->transform().localPosition(), display->originalPositions[1])
      << "the count-up to 0 still brings the buttons back";
}

TEST(LegacyLevels, AreTheFiveLevelsTheClassicGarageNames) {
  const std::vector<std::string> levels = BuildListLegacyLevels();
  // Compared as sets, so build list order does not matter, while a missing or an extra level
  // fails; the names are case-sensitive.
  EXPECT_EQ(std::set<std::string>(levels.begin(), levels.end()),
            (std::set<std::string>{"highway", "City", "Desert", "Japan", "Snow"}));
}

class ClassicGarageContent : public SceneTest {
 protected:
  void SetUp() override {
    // The base comes first: its reset has to run before the scene starts, or it would wipe what
    // the scene has just set up.
    SceneTest::SetUp();
    ASSERT_EQ(StartShippedScene(world, prefs, "ClassicGarage"), "");
  }
};

TEST_F(ClassicGarageContent, HasALevelButtonForEveryLegacyLevel) {
  levelSelection* levels = world.FindObjectOfType<levelSelection>(true);
  ASSERT_NE(levels, nullptr);
  std::set<std::string> named;
  // Walks the tree below the level page by an explicit stack, through inactive children too. An
  // object counts as a button only if it has a collider and LevelOf gives a level for its name;
  // the set swallows duplicates.
  std::vector<tw::GameObject*> stack = {levels->gameObject()};
  while (!stack.empty()) {
    tw::GameObject* g = stack.back();
    stack.pop_back();
    if (g->GetComponent<tw::BoxCollider>()) {
      const std::string level = levelSelection::LevelOf(g->name());
      if (!level.empty()) named.insert(level);
    }
    for (tw::Transform* c : g->transform().children()) stack.push_back(c->gameObject());
  }
  for (const std::string& scene : BuildListLegacyLevels()) EXPECT_TRUE(named.count(scene)) << scene;
  EXPECT_NE(levels->loadingSpinner.get(), nullptr);
}

TEST_F(ClassicGarageContent, ListsTheCataloguesCarsInOrderEachWithNinePaintsAndSixWheelSets) {
  carSelection* page = world.FindObjectOfType<carSelection>(true);
  ASSERT_NE(page, nullptr);
  SO_PlayerVehicles* catalogue = SO_PlayerVehicles::Instance();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_EQ(page->cars.size(), catalogue->ClsCars.size());
  EXPECT_EQ(page->swatches.size(), carSelection::kColours.size());
  EXPECT_EQ(page->paintPriceTags.size(), carSelection::kColours.size());
  EXPECT_EQ(page->wheelButtons.size(), static_cast<size_t>(carSelection::kWheelSets));
  for (size_t i = 0; i < page->cars.size(); ++i) {
    ASSERT_NE(page->cars[i].get(), nullptr) << i;
    const std::string car = page->cars[i]->name();
    SCOPED_TRACE(car);
    EXPECT_EQ(car, catalogue->ClsCars[i].KeyName()) << "the stat keys are the catalogue's";
    EngineSoundKind kind;
    EXPECT_TRUE(SoundController::EngineKindFor(car, kind)) << "a level's engine sound knows the car chosen here";
    for (const char* colour : carSelection::kColours) {
      // For a car A and a colour B the path is CarColors/AColors/A_B, so car names and the entries
      // of kColours are part of the resource paths.
      const tw::Material* m = tw::Resources::Load<tw::Material>("CarColors/" + car + "Colors/" + car + "_" + colour);
      ASSERT_NE(m, nullptr) << colour;
      EXPECT_NE(m->name.find(car + "_"), std::string::npos) << "the next paint finds it";
    }
    // Sets are numbered from 1, hence the <= in the loop: A_WS_1 up to A_WS_6 under
    // CarWheelsMenu/A.
    for (int n = 1; n <= carSelection::kWheelSets; ++n) {
      const std::string set = car + "_WS_" + std::to_string(n);
      tw::GameObject* t = tw::Resources::LoadTemplate("CarWheelsMenu/" + car + "/" + set);
      ASSERT_NE(t, nullptr) << set;
      EXPECT_EQ(t->name(), set);
    }
  }
  // Spot checks of the order, which the sizes cannot show; index 2 holds button_WS_3 because the
  // names count from 1.
  EXPECT_EQ(page->swatches[6]->name(), "colorOrange");
  EXPECT_EQ(page->wheelButtons[2]->name(), "button_WS_3");
}

TEST_F(ClassicGarageContent, TheDragDetectorComesFirstAndTheMenusLieOnTheMenuCamerasLayerAlone) {
  // Components run in creation order: each menu must see this frame's tap-or-drag verdict.
  MouseDrag* drag = world.FindObjectOfType<MouseDrag>(true);
  ASSERT_NE(drag, nullptr);
  // The order of this list matters: entries 1 and 3, car selection and pop-up, are compared by
  // index further down.
  std::vector<tw::Component*> menus = {world.FindObjectOfType<MainMenu>(true), world.FindObjectOfType<carSelection>(true),
                                       world.FindObjectOfType<levelSelection>(true), world.FindObjectOfType<buyPopUP>(true)};
  for (tw::Component* m : menus) {
    ASSERT_NE(m, nullptr);
    EXPECT_LT(drag->gameObject()->creationIndex(), m->gameObject()->creationIndex()) << m->name();
  }
  // The pop-up acts after the car selection, whose release it takes over.
  EXPECT_LT(menus[1]->gameObject()->creationIndex(), menus[3]->gameObject()->creationIndex());
  tw::Camera* menuCamera = nullptr;
  tw::Camera* showroomCamera = tw::Camera::main(world);
  for (tw::Camera* c : world.FindObjectsOfType<tw::Camera>(true))
    if (c->orthographic) menuCamera = c;
  ASSERT_NE(menuCamera, nullptr);
  ASSERT_NE(showroomCamera, nullptr);
  for (tw::Component* m : menus)
    for (tw::Renderable* r : m->gameObject()->GetComponentsInChildren<tw::Renderable>(true)) {
      // cullingMask has one bit per layer, so layer 5 is tested with 1 << 5, which is 32. Each
      // renderer's bit must be set for the menu camera and clear for the showroom camera, or both
      // cameras would draw the menus.
      const int bit = 1 << r->gameObject()->layer();
      EXPECT_TRUE(menuCamera->cullingMask & bit) << r->gameObject()->name();
      EXPECT_FALSE(showroomCamera->cullingMask & bit) << r->gameObject()->name();
    }
}

}  // namespace
}  // namespace content_test
