// The run's number rules: traffic limit and spawn tier by speed, cars per draw, checkpoint
// rewards.
#include <gtest/gtest.h>

#include "run/GamePlayController.h"

namespace {

// A want of 3 means that no band matched and the limit passed in came back. The bands are open at
// both ends: 8.99 gives 8, 9 itself keeps 3, and 9.01 gives 14. Speeds above 16 match no band
// either, so 30 also keeps 3.
TEST(RunRules, TrafficLimitBySpeed) {
  struct Case {
    float v, want;
  };
  // 5, 9, 12 and 16 themselves fall in no band and keep the previous limit (3 here).
  for (auto [v, want] : {Case{0, 3},
                         {5, 3},
                         {5.01f, 8},
                         {8.99f, 8},
                         {9, 3},
                         {9.01f, 14},
                         {10, 14},
                         {11.99f, 14},
                         {12, 3},
                         {12.5f, 18},
                         {15.99f, 18},
                         {16, 3},
                         {30, 3}})
    EXPECT_EQ(GamePlayController::TrafficLimitFor(v, 3), want) << v;
}

TEST(RunRules, SpawnTierBySpeed) {
  struct Case {
    float v;
    int current, want;
  };
  // Below 10 the tier is 1, between 10 and 14 it is 2, above 14 it is 3. Exactly 10 and 14 return
  // the current tier, so both appear with two different current values.
  for (auto [v, current, want] : {Case{0, 3, 1},
                                  {9.99f, 3, 1},
                                  {10, 3, 3},
                                  {10, 1, 1},
                                  {10.01f, 1, 2},
                                  {13.99f, 3, 2},
                                  {14, 1, 1},
                                  {14, 2, 2},
                                  {14.01f, 1, 3},
                                  {40, 2, 3}})
    EXPECT_EQ(GamePlayController::SpawnsPerSecondFor(v, current), want) << v << " " << current;
}

TEST(RunRules, CarsPerDrawByTier) {
  struct Case {
    int tier, b, want;
  };
  // b is the draw. Tier 1 steps up after 50 and 84, tier 2 after 30, 70 and 95, tier 3 after 50,
  // 80 and 90. A tier outside 1 to 3 gives no cars.
  for (auto [tier, b, want] :
       {Case{1, 1, 1}, {1, 50, 1}, {1, 51, 2}, {1, 84, 2}, {1, 85, 3}, {1, 99, 3},
        {2, 1, 1},     {2, 30, 1}, {2, 31, 2}, {2, 70, 2}, {2, 71, 3}, {2, 95, 3},
        {2, 96, 4},    {2, 99, 4}, {3, 1, 1},  {3, 50, 1}, {3, 51, 2}, {3, 80, 2},
        {3, 81, 3},    {3, 90, 3}, {3, 91, 4}, {3, 99, 4}, {0, 50, 0}, {4, 50, 0}})
    EXPECT_EQ(GamePlayController::CarsForDraw(tier, b), want) << tier << " " << b;
}

TEST(RunRules, CheckpointRewardIsTwentyTimesSpeedAboveTen) {
  struct Case {
    float v;
    int want;
  };
  // Up to and including 10 the reward is a flat 100, then it jumps to 200. The product is cut to a
  // whole number, not rounded: 12.349 × 20 = 246.98 gives 246.
  for (auto [v, want] : {Case{0, 100},
                         {9, 100},
                         {10, 100},
                         {10.01f, 200},
                         {12.3f, 246},
                         {12.34f, 246},
                         {12.349f, 246},
                         {25.5f, 510}})
    EXPECT_EQ(GamePlayController::CheckpointRewardFor(v), want) << v;
}

}  // namespace
