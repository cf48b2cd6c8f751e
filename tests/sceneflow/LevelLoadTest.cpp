// Every scene of the build list loaded from the garage as the loading screen loads a level: read
// and built over several frames while the progress rises, held at 0.9 until activation, switched
// in with progress 1, and the very scene a synchronous load builds.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneflowTestSupport.h"
#include "content/ShippedLists.h"
#include "platform/content/Scenes.h"

namespace sceneflow_test {
namespace {

// The objects of the running scene depth first, each with its components' types, and flags.
std::vector<std::string> Tree(const tw::World& w) {
  std::vector<std::string> out;
  struct Walk {
    static void Go(const tw::GameObject& o, const std::string& at, std::vector<std::string>& out) {
      std::string line = at + o.name() + (o.activeSelf() ? "" : " (off)") + ":";
      for (const auto& c : o.components())
        line += " " + (c->typeInfo() ? c->typeInfo()->name : std::string("?")) +
                (c->enabled() ? "" : "-");
      out.push_back(line);
      for (const tw::Transform* t : o.transform().children())
        Go(*t->gameObject(), at + o.name() + "/", out);
    }
  };
  for (const tw::GameObject* r : w.roots()) Walk::Go(*r, "", out);
  return out;
}

class LevelLoadTest : public ShippedGame, public ::testing::WithParamInterface<std::string> {};

TEST_F(LevelLoadTest, Lists) { EXPECT_EQ(content_test::BuildListProblem(), ""); }

TEST_P(LevelLoadTest, BuiltOverSeveralFramesHeldAtNineTenthsThenSwitchedIn) {
  const std::string scene = GetParam();
  const std::vector<std::string> levels = content_test::BuildListLevels();
  const bool isLevel = std::find(levels.begin(), levels.end(), scene) != levels.end();
  ErrorLog errors;
  // First the way into the scene with a synchronous load, in a game of its own (what earlier
  // scenes leave behind, such as the settings holder, would differ in one game), shut down
  // before the fixture's game starts (the scene singletons belong to one game at a time).
  std::vector<std::string> sync;
  {
    tw::World other;
    Install(other);
    ASSERT_TRUE(other.LoadSceneNow("S1_MainMenu"));
    for (int i = 0; i < 3; ++i) other.StepFrame();
    other.LoadScene(scene);
    other.StepFrame();
    sync = Tree(other);
    other.Shutdown();
  }
  // A fresh process's class-wide state (the ads manager's once-per-process switches too).
  shared::ResetClassWideState();
  // And the asynchronous load from a cold cache, as a game's first load of the level is.
  tw::Resources::Clear();
  SO_MainManager::ResetInstance();
  SO_PlayerVehicles::ResetInstance();
  world.MakeCurrent();

  ASSERT_TRUE(world.LoadSceneNow("S1_MainMenu"));
  Step(3);

  auto op = tw::Scenes::LoadAsync(world, scene);
  op->allowSceneActivation = false;
  std::vector<float> seen;
  while (op->progress < 0.9f && !op->isDone && seen.size() < 2000) {
    Step();
    seen.push_back(op->progress);
    ASSERT_EQ(world.activeSceneName(), "S1_MainMenu");
  }
  ASSERT_FALSE(op->failed);
  ASSERT_EQ(op->progress, 0.9f);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "frame " << i;
  // The file is read in the first frame, the objects built in later ones.
  EXPECT_GE(seen.size(), 2u);
  if (isLevel) {
    EXPECT_GE(seen.size(), 5u) << "a level takes several slices";
  }
  Step(3);
  EXPECT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  op->allowSceneActivation = true;
  Step();
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(op->progress, 1.0f);
  EXPECT_EQ(world.activeSceneName(), scene);
  const std::vector<std::string> async = Tree(world);
  Step(30);  // it plays
  EXPECT_EQ(errors.lines, std::vector<std::string>{});

  // The same scene as a synchronous load builds; the first difference, if any.
  EXPECT_EQ(async.size(), sync.size())
      << "last: " << async.back() << " | synchronously: " << sync.back();
  for (size_t i = 0; i < std::min(async.size(), sync.size()); ++i)
    if (async[i] != sync[i]) {
      ADD_FAILURE() << "object " << i << ": " << async[i] << " | synchronously: " << sync[i];
      break;
    }
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelLoadTest,
                         ::testing::ValuesIn(content_test::BuildListScenes()),
                         [](const auto& info) { return content_test::TestNameOf(info.param); });

}  // namespace
}  // namespace sceneflow_test
