// Scene tests of the run controller: the first traffic and the wall, the spawner, checkpoints,
// distance, score, high-speed time, the texts, "OnGameStart" and the end of a run.
#include <algorithm>
#include <cmath>
#include <set>

#include "RunTestSupport.h"
#include "platform/core/Log.h"
#include "platform/app/GameHooks.h"
#include "support/Trace.h"

namespace run_test {
namespace {

using tw::Vec3;

// Drives a run controller in a small world and checks what it leaves in its fields, its texts and
// the static tallies. Much of the state between car and controller is static, so the tests play
// the car's part by writing position, speed and crash flags straight into CarController and then
// stepping. One step is 0.02 s, and one unit of road counts as a metre: the distance is the car's
// z less distanceToZeroOnZ, divided by 1000. The order matters in the run tests: OnGameStart
// clears what an earlier run left, a step computes the distance, and raising gameEnded turns the
// tallies into cash.
TEST_F(RunTest, StartPlacesNineTrafficCarsAheadAndTheWall) {
  GamePlayController* run = Controller(true);
  Step();
  EXPECT_TRUE(errors.empty()) << errors[0];
  tw::GameObject* car = run->playerObj.get();
  ASSERT_NE(car, nullptr);
  const float carZ = cars.ClsCars[0].PlayerCar->transform().position().z;  // at the start
  std::vector<tw::GameObject*> traffic = world.FindAllWithTag("trafficCar");
  ASSERT_EQ(traffic.size(), 9u);
  int sedans = 0;
  for (tw::GameObject* t : traffic) {
    const Vec3 p = t->transform().position();
    EXPECT_TRUE(p.x == -2 || p.x == 0 || p.x == 2) << p.x;
    EXPECT_EQ(p.y, 0.25f);
    const float d = p.z - carZ;
    // The offset from the car is a whole number, drawn between 50 and 119.
    EXPECT_EQ(d, std::floor(d));
    EXPECT_GE(d, 50);
    EXPECT_LE(d, 119);
    // The comparison adds 1 or 0, so this counts the clones of the first template.
    sedans += t->name() == "Sedan(Clone)";
  }
  // The two templates are used in turn from a random start: 5 and 4 of nine.
  EXPECT_TRUE(sedans == 4 || sedans == 5) << sedans;
  // With two templates in turn, a start at index 0 gives the sedan places 1, 3, 5, 7 and 9, five
  // in all, and leaves index 1 next. A start at index 1 gives it four and leaves index 0.
  EXPECT_EQ(run->nextCarSpawnIndex, sedans == 5 ? 1 : 0);
  tw::GameObject* wall = run->checkpointWall.get();
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->name(), "checkpointWall(Clone)");
}

TEST_F(RunTest, StartWithoutTrafficContentIsReportedOnce) {
  GamePlayController* run = Controller(true);
  // Cleared before the first step, since the controller places its first traffic in that step.
  run->trafficCars.clear();
  Step();
  // Starting the run and letting the spawner tick for two seconds meets the empty list again and
  // again; the count of one error below shows that it is not reported each time.
  run->OnGameStart();
  Frames(2);
  EXPECT_EQ(TrafficCount(), 0u);
  // Asserted before errors[0] is read, which would be out of bounds on an empty list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("trafficCars"), std::string::npos) << errors[0];
}

// One spawner tick: the speed, limit, living cars and tier it starts from, then the smallest and
// largest number of new cars seen over many seeds, and the limit the tick leaves behind.
struct SpawnCase {
  float v;
  float limitBefore;
  int alive;
  int tier;
  int minNew, maxNew;
  float limitAfter;
};

class SpawnerTest : public RunTest, public ::testing::WithParamInterface<SpawnCase> {};

// Repeats a single tick from the same starting values under 40 seeds and records how many cars it
// added. The limit decides whether a tick spawns, not how many cars it adds: with 7 alive and a
// limit of 8, up to 3 may still come.
TEST_P(SpawnerTest, TickSpawnsUpToTheLimitByTier) {
  const SpawnCase c = GetParam();
  GamePlayController* run = Bare();
  AliveTraffic(c.alive);
  std::set<int> seen;
  // The number of new cars is random, so one seed could not show both ends of the range.
  for (int seed = 1; seed <= 40; ++seed) {
    world.random().Seed(seed);
    // Written again for each seed because the tick itself changes the limit; in the first case it
    // turns 3 into 14.
    run->ActualCarspeed = c.v;
    run->TrafficLimit = c.limitBefore;
    run->SpawnsPerSecond = c.tier;
    const size_t before = TrafficCount();
    run->generateTrafficCars();
    const int spawned = static_cast<int>(TrafficCount() - before);
    seen.insert(spawned);
    EXPECT_EQ(run->TrafficLimit, c.limitAfter);
    // Removes only the cars this tick added. The ones named Alive stay, so the next seed starts
    // from the same count, and immediate destruction keeps that count right within the loop.
    for (tw::GameObject* t : world.FindAllWithTag("trafficCar"))
      if (t->name() != "Alive") world.DestroyImmediate(t);
  }
  // The set is ordered, so its first and last elements are the smallest and largest number seen.
  EXPECT_EQ(*seen.begin(), c.minNew);
  EXPECT_EQ(*seen.rbegin(), c.maxNew);
}

// The cases sit on both sides of the limit, such as 7 and 8 alive under a limit of 8. A speed of
// exactly 10 still gives 14, and 12.5 gives 18.
INSTANTIATE_TEST_SUITE_P(
    Speeds, SpawnerTest,
    ::testing::Values(SpawnCase{10, 3, 14, 2, 0, 0, 14},     // limit 14, 14 alive: none
                      SpawnCase{12.5f, 3, 14, 2, 1, 4, 18},  // limit 18: up to 4 at once
                      SpawnCase{7, 20, 7, 1, 1, 3, 8},       // limit 8, tier 1: 1 to 3
                      SpawnCase{7, 20, 8, 1, 0, 0, 8},
                      SpawnCase{16, 5, 4, 3, 1, 4, 5},  // 16 keeps the authored limit
                      SpawnCase{16, 5, 5, 3, 0, 0, 5}));

TEST_F(RunTest, SameLaneTwiceSpawnsExactlyEightyFiveBeyondTheSpawnDistance) {
  GamePlayController* run = Bare();
  run->Lanes = {0, 3};
  // With the car at z 100 and a spawn distance of 120, a car in the same lane as the last one
  // lands at 100 + 120 + 85 = 305, and one in the other lane between 280 and 299.
  CarController::thisPosition = {0, 0, 100};
  // Matches lastLane below, so the very first spawn is already judged by the right rule.
  run->lastPickedLane = 0;
  float lastLane = 0;
  int same = 0, other = 0;
  for (int i = 0; i < 200; ++i) {
    run->SpawnATrafficCar();
    std::vector<tw::GameObject*> all = world.FindAllWithTag("trafficCar");
    ASSERT_FALSE(all.empty());
    // Cars are destroyed at the end of each round, so the last in the list is the one just
    // spawned.
    const Vec3 p = all.back()->transform().position();
    const float gap = p.z - 100 - 120;
    if (p.x == lastLane) {
      EXPECT_EQ(gap, 85) << i;
      ++same;
    } else {
      EXPECT_GE(gap, 60) << i;
      EXPECT_LE(gap, 79) << i;
      EXPECT_EQ(gap, std::floor(gap));
      ++other;
    }
    EXPECT_EQ(run->lastPickedLane, p.x);
    lastLane = p.x;
    world.DestroyImmediate(all.back());
  }
  // With two lanes about 100 of the 200 spawns should fall on each side; requiring more than 50
  // makes sure that both branches were really exercised.
  EXPECT_GT(same, 50);
  EXPECT_GT(other, 50);
}

struct CheckpointCase {
  float v;
  // Up to speed 10 the reward is a flat 100. Above it is 20 times the speed without its fraction:
  // 12.3 gives 246, and 10.01 gives 200.2, paid as 200.
  int reward;
};

class CheckpointTest : public RunTest, public ::testing::WithParamInterface<CheckpointCase> {};

TEST_P(CheckpointTest, TwoKilometresAwardTheRewardAndShowIt) {
  const CheckpointCase c = GetParam();
  GamePlayController* run = Bare();
  GamePlayController::checkpointsCount = 3;  // left by an earlier run's unfinished tally
  GamePlayController::checkpointsCash = 500;
  CarController::actualSpeed = c.v;
  // The run's zero is at z 40, so 2039.5 is 1999.5 m, just short of the checkpoint, and 2040 is
  // exactly 2000 m, which already counts.
  CarController::distanceToZeroOnZ = 40;
  CarController::thisPosition = {0, 0, 2039.5f};
  Step();
  EXPECT_EQ(GamePlayController::checkpointsCount, 3);
  CarController::thisPosition = {0, 0, 2040};
  Step();
  EXPECT_EQ(run->checkpointReward, c.reward);
  EXPECT_EQ(GamePlayController::checkpointsCount, 4);
  EXPECT_EQ(GamePlayController::checkpointsCash, 500 + c.reward);
  // The next checkpoint is now at 4 km. This is what keeps the following steps, still at 2 km,
  // from paying again.
  EXPECT_EQ(GamePlayController::checkpointOffset, 4);
  tw::GameObject* message = run->checkpointParticles.get();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->name(), "CheckpointTextMesh(Clone)");
  // The message appears 15 units ahead of the car.
  EXPECT_EQ(message->transform().position().z, 2040 + 15);
  ASSERT_NE(run->checkpointText.get(), nullptr);
  EXPECT_EQ(run->checkpointText->text, "Speed Bonus: +" + std::to_string(c.reward) + " $!");
  // It fades and rises at the car's pace, and is gone after 1.5 s.
  CarController::playerVelocity = {0, 0, 12};
  Step();
  EXPECT_LT(run->checkpointText->color.a, 1);
  auto* body = message->GetComponent<tw::Rigidbody>();
  EXPECT_GT(body->velocity().y, 0);
  EXPECT_EQ(body->velocity().z, 12);
  // Long enough for the message to run out, after which the controller's reference must read as
  // null.
  Frames(1.5f);
  EXPECT_EQ(run->checkpointParticles.get(), nullptr);
  EXPECT_EQ(GamePlayController::checkpointsCount, 4);  // once per checkpoint
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Speeds, CheckpointTest,
                         ::testing::Values(CheckpointCase{12.3f, 246}, CheckpointCase{9, 100},
                                           CheckpointCase{10, 100}, CheckpointCase{10.01f, 200}));

// Places the wall from the start values and then shows that distance alone earns nothing once the
// car has crashed.
TEST_F(RunTest, WallStandsAtTheNextCheckpointAndNoCheckpointAfterACrash) {
  GamePlayController* run = Controller(true);
  // An uneven value, set before the first step, so that the wall's x can only match if it was read
  // from here.
  CarController::xStart = 0.21f;
  Step();
  tw::GameObject* car = run->playerObj.get();
  ASSERT_NE(car, nullptr);
  const Vec3 wall = run->checkpointWall->transform().position();
  EXPECT_EQ(wall.x, CarController::xStart);
  EXPECT_EQ(wall.y, CarController::yStart + 2);
  // A tolerance of one unit, because the car may already have moved in the same step.
  EXPECT_NEAR(wall.z, car->transform().position().z + 2000, 1);
  // The wall for 2 km is up, so the offset already names the one after it.
  EXPECT_EQ(run->checkpointWallOffset, 4);

  CarController::hasCrashed = true;
  GamePlayController::distTraveled = 0;
  // Puts the run at 2500 m, well past the first checkpoint, so the crash flag is the one thing
  // that holds the reward back.
  CarController::distanceToZeroOnZ = CarController::thisPosition.z - 2500;
  Step();
  EXPECT_EQ(GamePlayController::checkpointsCount, 0);
}

TEST_F(RunTest, DistanceAndScoreAccumulate) {
  GamePlayController* run = Bare();
  UiGamePlay* hud = RunHud();
  run->distanceText = Text3D("distanceText");
  run->scoreText = Text3D("scoreText");
  CarController::distanceToZeroOnZ = 10;
  // (1244.5 - 10) / 1000 = 1.2345 km, shown with two decimals as 1.23.
  CarController::thisPosition = {0, 0, 1244.5f};
  CarController::actualSpeed = 5;  // not above 5: no score
  Step(3);
  EXPECT_EQ(GamePlayController::finalScore, 0);
  EXPECT_DOUBLE_EQ(GamePlayController::distTraveled, 1.2345);
  EXPECT_DOUBLE_EQ(GamePlayController::distanceTravelled, 1.2345);
  EXPECT_EQ(run->distanceText->text, "1.23");
  EXPECT_EQ(hud->Ui.Texts.Distance->text, "1.23");

  // Per step, not per second; doubled from the second step of a high-speed streak.
  float want = 0;
  CarController::actualSpeed = 9;
  // Added up step by step in float, as the controller does, so that rounding stays comparable. Ten
  // steps at 9 / 15 = 0.6 give 6.
  for (int i = 0; i < 10; ++i) want += 9.0f / 15;
  Step(10);
  EXPECT_FLOAT_EQ(GamePlayController::finalScore, want);
  CarController::actualSpeed = 12;
  // Speed 12 is above 10 and starts a streak. Its first step counts 12 / 15 = 0.8 once, the next
  // four count double, so five steps add 0.8 + 4 × 1.6 = 7.2 and the score stands at 13.2, shown
  // as 13.
  want += 12.0f / 15;
  for (int i = 0; i < 4; ++i) want += 12.0f / 15 * 2;
  Step(5);
  EXPECT_FLOAT_EQ(GamePlayController::finalScore, want);
  EXPECT_EQ(run->scoreText->text, std::to_string(static_cast<int>(want)));
  EXPECT_EQ(run->ActualCarspeed, 12);
  EXPECT_EQ(run->SpawnsPerSecond, 2);
}

TEST_F(RunTest, HighSpeedTimeColoursAndBadges) {
  GamePlayController* run = Bare();
  UiGamePlay* hud = RunHud();
  run->speedText = Text3D("speedText");
  run->textKmh = Text3D("textKmh");
  run->scoreText = Text3D("scoreText");
  run->highSpeedText = Text3D("highSpeedText");
  run->HighSpeedUi = world.CreateObject("HighSpeedUi");
  const tw::Color green{24 / 255.0f, 200 / 255.0f, 24 / 255.0f, 1};
  const tw::Color normal{218 / 255.0f, 184 / 255.0f, 42 / 255.0f, 1};
  CarController::testDisplay = "105";
  CarController::actualSpeed = 10.5f;
  CarController::resetOvertakesCounter = 1.5f;
  Step(10);
  // Ten steps of 0.02 s. The total and the current streak are still equal here; they part when the
  // streak ends.
  EXPECT_NEAR(GamePlayController::totalHighSpeed, 0.2f, 1e-5);
  EXPECT_NEAR(run->highSpeedBonusCounter, 0.2f, 1e-5);
  EXPECT_EQ(run->highSpeedText->text, "0.20");
  EXPECT_EQ(hud->Ui.Texts.HighSpeed->text, "0.20");
  // The speed text is taken from testDisplay as it stands and not worked out from actualSpeed.
  EXPECT_EQ(hud->Ui.Texts.Speed->text, "105");
  EXPECT_EQ(run->speedText->text, "105");
  for (tw::Color c : {run->speedText->color, run->textKmh->color, run->scoreText->color,
                      hud->Ui.Texts.Speed->color})
    EXPECT_EQ(c, green);
  EXPECT_TRUE(run->HighSpeedUi->activeSelf());
  EXPECT_TRUE(hud->Ui.Panels.HighSpeed->activeSelf());
  EXPECT_EQ(CarController::resetOvertakesCounter, 1.5f);  // the combo timer runs

  CarController::actualSpeed = 10;  // exactly 10 is not high speed: the streak ends at once
  Step();
  EXPECT_EQ(run->highSpeedBonusCounter, 0);
  // Ending the streak clears its own counter but keeps the total, which is paid at the end of the
  // run.
  EXPECT_NEAR(GamePlayController::totalHighSpeed, 0.2f, 1e-5);
  // Dropping out of high speed also ends the combo timer, which was left alone while the streak
  // lasted.
  EXPECT_EQ(CarController::resetOvertakesCounter, 0);
  EXPECT_EQ(run->highSpeedText->text, "");
  EXPECT_EQ(hud->Ui.Texts.HighSpeed->text, "");
  for (tw::Color c : {run->speedText->color, run->textKmh->color, run->scoreText->color,
                      hud->Ui.Texts.Speed->color})
    EXPECT_EQ(c, normal);
  EXPECT_FALSE(run->HighSpeedUi->activeSelf());
  EXPECT_FALSE(hud->Ui.Panels.HighSpeed->activeSelf());
}

TEST_F(RunTest, ComboShowsFromTwoOvertakes) {
  GamePlayController* run = Bare();
  UiGamePlay* hud = RunHud();
  run->overtakesText = Text3D("overtakesText");
  run->OvertakesUi = world.CreateObject("OvertakesUi");
  // The last entry goes back from 7 to 1, which checks that the badge and its text are taken away
  // again and not only shown.
  for (auto [counter, shown, text] :
       {std::tuple{0, false, ""}, {1, false, ""}, {2, true, "2"}, {7, true, "7"}, {1, false, ""}}) {
    CarController::overtakesCounter = counter;
    Step();
    EXPECT_EQ(run->OvertakesUi->activeSelf(), shown) << counter;
    EXPECT_EQ(hud->Ui.Panels.ComboOvertakes->activeSelf(), shown) << counter;
    EXPECT_EQ(run->overtakesText->text, text);
    EXPECT_EQ(hud->Ui.Texts.OverTakes->text, text);
  }
}

TEST_F(RunTest, OnGameStartStartsTheSpawnerEveryEightTenths) {
  GamePlayController* run = Bare();
  run->inGameUI = world.CreateObject("inGameUI");
  // Hidden first, and the fields below given stale values, so that the checks can only pass if
  // OnGameStart changes them.
  run->inGameUI->SetActive(false);
  GamePlayController::distanceTravelled = 3;
  run->alreadySetEndScoreStats = true;
  run->TrafficLimit = 1000;
  // Sent by name, the way another object would start the run, and true only if someone received
  // it.
  EXPECT_TRUE(world.SendMessageTo("GameController", "OnGameStart"));
  EXPECT_TRUE(run->inGameUI->activeSelf());
  EXPECT_FALSE(run->alreadySetEndScoreStats);
  EXPECT_EQ(GamePlayController::distanceTravelled, 0);
  EXPECT_TRUE(run->IsInvoking("generateTrafficCars"));
  Step(39);  // 0.78 s: no tick yet
  EXPECT_EQ(TrafficCount(), 0u);
  // The 40th step completes 40 × 0.02 = 0.8 s, the first tick. Another 40 steps bring the second.
  Step(1);
  const size_t first = TrafficCount();
  EXPECT_GE(first, 1u);
  Step(40);
  EXPECT_GT(TrafficCount(), first);
}

// Two receipts run two spawners: from the same random state the second tick adds cars.
TEST_F(RunTest, OnGameStartTwiceDoublesTheTicks) {
  GamePlayController* run = Bare();
  run->TrafficLimit = 1000;
  // Runs one tick period after the given number of start messages and returns the traffic it
  // produced.
  auto cars = [&](int receipts) {
    for (tw::GameObject* t : world.FindAllWithTag("trafficCar")) world.DestroyImmediate(t);
    // Stops the spawners of the previous call, which would otherwise go on ticking and blur the
    // comparison.
    run->CancelInvoke();
    // Template turn, last lane and seed are the same for both calls, so only the number of
    // receipts can make a difference.
    run->nextCarSpawnIndex = 0;
    run->lastPickedLane = 0;
    world.random().Seed(11);
    for (int i = 0; i < receipts; ++i) run->OnGameStart();
    Step(40);
    return TrafficCount();
  };
  const size_t once = cars(1);
  const size_t twice = cars(2);
  EXPECT_GE(once, 1u);
  EXPECT_GT(twice, once);
}

TEST_F(RunTest, CrashEndsTheRunAndPaysOnce) {
  GamePlayController* run = Bare();
  run->inGameUI = world.CreateObject("inGameUI");
  run->gameEndMenu = world.CreateObject("gameEndMenu");
  run->gameEndMenu->SetActive(false);
  run->gameOverTxt = Text3D("gameOverTxt");
  // Called before the distance is set up, because starting a run zeroes the distance left from
  // before.
  run->OnGameStart();
  CarController::distanceToZeroOnZ = 0;
  CarController::thisPosition = {0, 0, 2345};
  CarController::actualSpeed = 3;
  Step();
  // Set after the step, so the values priced at the end are exactly these.
  GamePlayController::totalHighSpeed = 7.9f;
  GamePlayController::totalOvertakes = 3;
  GamePlayController::checkpointsCash = 346;
  // As the car's crash does it.
  GamePlayController::isGameEnded = true;
  // Raising the event prices the run at once: 2.345 km × 100 = 234.5, 7.9 s × 5 = 39.5 and 3
  // overtakes × 10 = 30, each part stored without its fraction.
  CarController::gameEnded.Raise(nullptr);
  EXPECT_EQ(GamePlayController::distanceCash, 234);
  EXPECT_EQ(GamePlayController::highSpeedCash, 39);
  EXPECT_EQ(GamePlayController::overtakesCash, 30);
  // int(30 + 234.5 + 39.5) = 304, one more than the parts: 2 × (304 + 346).
  EXPECT_EQ(GamePlayController::totalCash, 1300);
  EXPECT_TRUE(run->alreadySetEndScoreStats);
  EXPECT_FALSE(run->inGameUI->activeSelf());
  EXPECT_TRUE(run->gameEndMenu->activeSelf());
  EXPECT_FALSE(run->IsInvoking("generateTrafficCars"));

  Step();
  // The running distance is zeroed once the run has ended, while distanceTravelled keeps the final
  // figure for the result.
  EXPECT_EQ(GamePlayController::distTraveled, 0);
  EXPECT_DOUBLE_EQ(GamePlayController::distanceTravelled, 2.345);
  EXPECT_EQ(run->gameOverTxt->text, "GAME OVER :(");
  // A second end notification must not price the zeroed distance.
  CarController::gameEnded.Raise(nullptr);
  EXPECT_EQ(GamePlayController::distanceCash, 234);
  EXPECT_EQ(GamePlayController::totalCash, 1300);
  Frames(2);
  EXPECT_EQ(TrafficCount(), 0u);  // the spawner stays stopped
}

TEST_F(RunTest, AnAbsurdRunPaysAtMostTheIntRange) {
  GamePlayController* run = Bare();
  run->OnGameStart();
  CarController::distanceToZeroOnZ = 0;
  // Close to the largest float but still finite, so the distance reward exceeds the int range
  // without becoming infinite.
  CarController::thisPosition = {0, 0, 3e38f};  // far beyond any real run
  CarController::actualSpeed = 3;
  Step();
  // Near the top of the int range as well, so the sum and its doubling would overflow if they were
  // done in int.
  GamePlayController::checkpointsCash = 2147483000;
  std::vector<std::string> errors;
  // Collects error lines while the run is priced. The sink refers to the local list, so it has to
  // be removed before that list goes out of scope.
  tw::Log::SetSink([&](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) errors.emplace_back(line);
  });
  GamePlayController::isGameEnded = true;
  CarController::gameEnded.Raise(nullptr);
  tw::Log::SetSink({});
  // Both amounts stop at the largest int instead of wrapping to a negative one, and the clamping
  // is reported as an error.
  EXPECT_EQ(GamePlayController::distanceCash, 2147483647);
  EXPECT_EQ(GamePlayController::totalCash, 2147483647);
  EXPECT_FALSE(errors.empty());
}

TEST_F(RunTest, CrashIntoTrafficEndsTheRun) {
  GamePlayController* run = Controller(true);
  run->trafficCars.clear();
  Step();
  // The emptied traffic list has been reported during the first step; that expected error is
  // dropped here.
  errors.clear();
  CarController* car = run->playerObj->GetComponent<CarController>();
  ASSERT_NE(car, nullptr);
  run->OnGameStart();
  CarController::thisPosition = car->transform().position();
  // Puts the run at 1500.5 m: 1.5005 km × 100 is 150.05, paid as 150.
  CarController::distanceToZeroOnZ = CarController::thisPosition.z - 1500.5f;
  Step();
  // The contact as the physics world reports it, above speed 5.
  CarController::actualSpeed = 8;
  tw::Collision hit;
  hit.other = Traffic("trafficCar", car->transform().position() + Vec3(0, 0, 3));
  hit.otherTag = "trafficCar";
  // Goes through the car's own contact handler, so unlike the tests above, the car sets
  // isGameEnded and tells the controller itself.
  car->OnContactBegin(hit);
  ASSERT_TRUE(GamePlayController::isGameEnded);
  EXPECT_TRUE(run->alreadySetEndScoreStats);
  EXPECT_FALSE(run->IsInvoking("generateTrafficCars"));
  EXPECT_EQ(GamePlayController::distanceCash, 150);
  // The cash must also agree with the distance kept for the result, so the player sees two figures
  // that fit together.
  EXPECT_EQ(GamePlayController::distanceCash,
            static_cast<int>(GamePlayController::distanceTravelled * 100));
  Step();
  EXPECT_EQ(GamePlayController::distTraveled, 0);
}

TEST_F(RunTest, DisabledControllerNoLongerHearsTheEnd) {
  GamePlayController* run = Bare();
  // The event is static and outlives a controller, so an inactive one has to have stopped
  // listening. Otherwise the 5 overtakes would be paid as 50.
  run->gameObject()->SetActive(false);
  GamePlayController::totalOvertakes = 5;
  CarController::gameEnded.Raise(nullptr);
  EXPECT_EQ(GamePlayController::overtakesCash, 0);
  EXPECT_FALSE(run->alreadySetEndScoreStats);
}

TEST_F(RunTest, TraceAndSummaryDescribeTheRun) {
  // Checks the registered column names first, then the values for a world with known contents. The
  // values come as text, with a flag written as 0 or 1.
  const std::vector<std::string> names = tw::test::TraceColumnNames();
  for (const char* column :
       {"distTraveled", "finalScore", "totalOvertakes", "overtakesCounter", "checkpointsCount",
        "checkpointsCash", "traffic", "SpawnsPerSecond", "TrafficLimit", "isGameEnded",
        "timeScale"})
    EXPECT_NE(std::find(names.begin(), names.end(), column), names.end()) << column;
  GamePlayController* run = Bare();
  AliveTraffic(3);
  run->TrafficLimit = 14;
  GamePlayController::checkpointsCash = 246;
  auto row = tw::test::TraceValues(world);
  EXPECT_EQ(row["checkpointsCash"], "246");
  EXPECT_EQ(row["traffic"], "3");
  EXPECT_EQ(row["SpawnsPerSecond"], "1");
  EXPECT_EQ(row["TrafficLimit"], "14");
  EXPECT_EQ(row["isGameEnded"], "0");
  EXPECT_EQ(row["timeScale"], "1");

  GamePlayController::totalCash = 1300;
  GamePlayController::distanceTravelled = 2.5;
  tw::SummaryFields fields;
  // Runs the registered summary writers in turn into one list, since the run's fields may share it
  // with others.
  for (auto& fn : tw::GameHooks::summaries()) fn(world, fields);
  auto field = [&](const std::string& key) {
    for (auto& [k, v] : fields)
      if (k == key) return v;
    // A marker that no real field would hold, so that an absent key is told apart from one with an
    // empty value.
    return std::string("(missing)");
  };
  EXPECT_EQ(field("totalCash"), "1300");
  EXPECT_EQ(field("distanceTravelled"), "2.5");
  EXPECT_EQ(field("checkpointsCash"), "246");
  for (const char* key : {"finalScore", "totalHighSpeed", "totalOvertakes", "checkpointsCount",
                          "distanceCash", "highSpeedCash", "overtakesCash"})
    EXPECT_NE(field(key), "(missing)") << key;
}

}  // namespace
}  // namespace run_test
