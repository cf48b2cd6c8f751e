// Every level of the build list, run as `torqway sim` runs it (controls 1, full throttle, the
// autosteer driver) until the traffic has filled the road: a step (one physics step and its
// frame) allocates no memory unless something was made or destroyed in it or in the step
// before (where the start hooks of new objects run). Spawning, a lamp's first blink (its own
// material copy), scene loads and the end of a run may allocate. A race scene runs race level 4,
// every opponent on the road (other levels have no race in them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedContentSupport.h"
#include "ShippedLists.h"
#include "run/GamePlayController.h"
#include "shared/CarControllerState.h"
#include "shared/UiMainMenuState.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"

namespace content_test {
namespace {

constexpr int kWarmSteps = 750;     // 15 s of driving: the traffic is at its limit
constexpr int kMeasured = 150;      // steady steps each level must show
constexpr int kMaxSteps = 1500;     // of driving after the warm-up, over every attempt
constexpr int kTracedAllocations = 40;

bool Driving() { return !shared::CarController.hasCrashed && !GamePlayController::isGameEnded; }

class LevelStepAllocationTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelStepAllocationTest, SteadyStepsAllocateNothing) {
  ASSERT_TRUE(BuildListProblem().empty()) << BuildListProblem();
  int steady = 0, steps = 0, traffic = 0;
  // A crash ends the stretch being measured; the level starts again with another seed.
  for (unsigned long long seed = 1; seed <= 5 && steady < kMeasured && steps < kMaxSteps; ++seed) {
    tw::test::HeadlessGame game(tw::test::SourceDir() + "/content",
                                tw::test::BinaryDir() + "/generated", seed);
    shared::UiMainMenu.levelNumber = 4;
    ASSERT_EQ(game.Load(GetParam()), "");
    ASSERT_EQ(game.Apply({"controls 1", "accel on", "autosteer on"}), "");
    tw::World& w = game.world();
    for (int i = 0; i < kWarmSteps && Driving(); ++i) w.StepFrame();
    bool changedBefore = true;
    for (; Driving() && steady < kMeasured && steps < kMaxSteps; ++steps) {
      traffic = std::max(traffic, static_cast<int>(w.CountWithTag("trafficCar")));
      const size_t objects = w.objectCount(), components = w.liveComponents().size();
      const unsigned long births = tw::Object::madeCount();
      const long before = tw::test::AllocationCount();
      w.StepFrame();
      const long made = tw::test::AllocationCount() - before;
      const bool changed = w.objectCount() != objects ||
                           w.liveComponents().size() != components ||
                           tw::Object::madeCount() != births;
      const bool settled = !changed && !changedBefore;
      changedBefore = changed;
      if (!settled) continue;
      ++steady;
      if (made == 0) continue;
      // Say where they come from: the same step once more, with call stacks on standard error.
      tw::test::TraceNextAllocations(kTracedAllocations);
      w.StepFrame();
      tw::test::TraceNextAllocations(0);
      FAIL() << GetParam() << ": a steady step at " << w.time().time << " s made " << made
             << " allocations (call stacks of the next step's on standard error)";
    }
  }
  EXPECT_GT(traffic, 0) << GetParam() << ": no traffic on the road";
  EXPECT_GE(steady, kMeasured) << GetParam() << ": too few steady steps while driving";
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelStepAllocationTest, ::testing::ValuesIn(BuildListLevels()),
                         [](const auto& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace content_test
