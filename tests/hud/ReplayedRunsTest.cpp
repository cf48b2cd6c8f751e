// Back-to-back runs on the shipped highway through the end-of-run panels: the bank only ever
// holds what the runs themselves earned, however the next run is started.
#include <cmath>
#include <string>
#include <vector>

#include "ShippedHud.h"
#include "platform/app/GameHooks.h"

namespace hud_test {
namespace {

class ReplayedRunsTest : public ShippedHudTest {
 protected:
  // One run's own earnings, booked independently of the run controller's totals.
  struct Run {
    int carriedIn = 0;    // checkpoint cash the run started with
    int checkpoints = 0;  // checkpoint rewards earned in this run
    int own = -1;         // its cash by the end-of-run rule, once it has crashed
  };

  void Book() {
    runs.push_back({GamePlayController::checkpointsCash});
    lastCheckpointsCash = GamePlayController::checkpointsCash;
    world.AddStageHandler(tw::Stage::SceneLoaded, [this] {
      runs.push_back({GamePlayController::checkpointsCash});
      lastCheckpointsCash = GamePlayController::checkpointsCash;
    });
    world.AddStageHandler(tw::Stage::PhysicsWorld, [this] {
      const int now = GamePlayController::checkpointsCash;
      if (now > lastCheckpointsCash) runs.back().checkpoints += now - lastCheckpointsCash;
      lastCheckpointsCash = now;
    });
    crashHandler = CarController::gameEnded.Add([this](tw::Object*) {
      if (runs.back().own >= 0) return;
      const double parts = GamePlayController::totalOvertakes * 10 +
                           GamePlayController::distTraveled * 100 +
                           GamePlayController::totalHighSpeed * 5;
      runs.back().own = 2 * (static_cast<int>(parts) + runs.back().checkpoints);
    });
  }
  void TearDown() override {
    CarController::gameEnded.Remove(crashHandler);
    ShippedHudTest::TearDown();
  }
  void Apply(const char* event, const std::string& arg) {
    const tw::SimInputHandler* h = tw::GameHooks::FindSimInput(event);
    ASSERT_NE(h, nullptr) << event;
    h->apply(world, {arg});
  }

  std::vector<Run> runs;
  int lastCheckpointsCash = 0;
  int crashHandler = 0;
};

TEST_F(ReplayedRunsTest, TheHeadlessDriversBankIsTheSumOfItsRunsOwnCash) {
  Load("S2_Highway");
  Book();
  Apply("controls", "1");
  Apply("accel", "on");
  Apply("autosteer", "replay");
  int bank = prefs.GetInt("MoneyInBank", 0), paid = 0, expected = 0;
  for (long frame = 0; frame < 600 * 50; ++frame) {
    world.StepFrame();
    const int now = prefs.GetInt("MoneyInBank", 0);
    if (now == bank) continue;
    bank = now;
    // Each payment is one more crashed run's own cash.
    ASSERT_LT(static_cast<size_t>(paid), runs.size());
    ASSERT_GE(runs[paid].own, 0) << "run " << paid << " was paid before it ended";
    expected += runs[paid].own;
    ++paid;
    EXPECT_EQ(bank, expected) << "after " << paid << " runs (run " << paid - 1 << " started with "
                              << runs[paid - 1].carriedIn << " checkpoint cash)";
  }
  // The fault needs a run that reached a checkpoint with more runs after it.
  ASSERT_GE(paid, 3) << "too few replayed runs to show anything";
  bool checkpointBeforeLast = false;
  for (int i = 0; i + 1 < paid; ++i) checkpointBeforeLast |= runs[i].checkpoints > 0;
  EXPECT_TRUE(checkpointBeforeLast) << "no run reached a checkpoint; another seed is needed";
  for (int i = 0; i < paid; ++i) EXPECT_EQ(runs[i].carriedIn, 0) << "run " << i;
}

}  // namespace
}  // namespace hud_test
