// The race set-up and finish: the opponent picks and race lengths of each race level, the
// count-down that freezes and releases every car, the live position, the order of arrival at
// the line with its prizes and results, the result delay, the freeze and the camera stop.
#include <algorithm>
#include <set>

#include "RaceTestSupport.h"
#include "race/StopCarCamera.h"
#include "vehicle/carCamera.h"

namespace race_test {
namespace {

// ---- the picks, against a replay of the same generator

TEST(RacePicks, EachRaceLevelPicksAsWrittenAndSetsItsLength) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    tw::Random random(seed), replay(seed);
    auto draw = [&] { return replay.Range(0, 5); };
    int length = -1;
    // Race level 1: b, then a until it differs from b.
    std::vector<int> one = LevelHandler::Picks(1, random, 5, length);
    EXPECT_EQ(length, 3);
    const int b = draw();
    int a = draw();
    while (a == b) a = draw();
    EXPECT_EQ(one, (std::vector<int>{b, a}));
    // Race level 2: c, d, b, a in this order, then each of d, b, a re-picked while it equals c.
    std::vector<int> two = LevelHandler::Picks(2, random, 5, length);
    EXPECT_EQ(length, 4);
    const int c2 = draw();
    int d2 = draw(), b2 = draw(), a2 = draw();
    while (d2 == c2) d2 = draw();
    while (b2 == c2) b2 = draw();
    while (a2 == c2) a2 = draw();
    EXPECT_EQ(two, (std::vector<int>{c2, d2, b2, a2}));
  }
}

TEST(RacePicks, RaceLevelTwoStartsTwoToFourDistinctOpponents) {
  std::set<size_t> seen;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    tw::Random random(seed);
    int length = 0;
    std::vector<int> picks = LevelHandler::Picks(2, random, 5, length);
    const std::set<int> distinct(picks.begin(), picks.end());
    ASSERT_GE(distinct.size(), 2u);
    ASSERT_LE(distinct.size(), 4u);
    // The first pick is never repeated.
    ASSERT_EQ(std::count(picks.begin(), picks.end(), picks[0]), 1);
    for (int p : picks) ASSERT_TRUE(p >= 0 && p <= 4);
    seen.insert(distinct.size());
  }
  EXPECT_EQ(seen, (std::set<size_t>{2, 3, 4})) << "every count occurs";
}

TEST(RacePicks, RaceLevelsThreeAndFourTakeTheListAndOtherLevelsNothing) {
  tw::Random random(3);
  int length = 9;
  EXPECT_EQ(LevelHandler::Picks(3, random, 6, length), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(length, 5);
  EXPECT_EQ(LevelHandler::Picks(4, random, 6, length), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(length, 6);
  for (int level : {0, 5, -1}) {
    SCOPED_TRACE(level);
    length = 7;
    EXPECT_TRUE(LevelHandler::Picks(level, random, 6, length).empty());
    EXPECT_EQ(length, 7) << "keeps its value";
  }
}

TEST(RaceRules, PrizesAndResultsByPlaceAndRaceLevel) {
  struct Case {
    int place, level, cars, prize;
    bool success;
  } cases[] = {
      {1, 1, 3, 5000, true}, {2, 1, 3, 3000, true}, {3, 1, 3, 0, false},
      {1, 2, 5, 5000, true}, {3, 2, 5, 1000, true}, {4, 2, 5, 0, false},
      {3, 3, 5, 1000, true}, {4, 4, 6, 0, false},   {1, 0, 1, 5000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << c.place << " of " << c.cars << ", level " << c.level);
    EXPECT_EQ(FinishRace::PrizeFor(c.place, c.level), c.prize);
    EXPECT_EQ(FinishRace::IsSuccess(c.place, c.level, c.cars), c.success);
  }
}

// ---- races in a scene

class RaceFlowTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    Targets();
  }
  // The player at the start, `opponents` opponents beside it and the race controller with the
  // line `mapSize` × length ahead.
  void Grid(int level, int opponents, int mapSize = 100, int length = 1) {
    shared::UiMainMenu.levelNumber = level;
    FinishRace::length = length;
    player = PlayerCar({0, 0.5f, 0});
    const char* names[] = {"Rico", "Vera", "Kenji", "Mara", "Otto"};
    for (int i = 0; i < opponents; ++i) {
      OpponentSetup s;
      s.name = names[i];
      s.lane = i % 2 == 0 ? 0 : 3;
      s.z = -4.0f * static_cast<float>(i / 2 + 1);
      s.sensors = false;
      field.push_back(Opponent(s));
    }
    race = Race(mapSize);
  }
  // Puts a car into the finish line (it enters the trigger in the next step).
  void Cross(tw::Component* car, float x) {
    const tw::Vec3 line = race->transform().position();
    Body(car)->SetPosition({x, car->transform().position().y, line.z});
  }
  void CrossPlayer() { Cross(player, 0); }
  // Opponents cross apart from each other and from the player's x.
  void CrossOpponent(int i) {
    const float x[] = {-3, 3, -4.4f, 4.4f};
    Cross(field[static_cast<size_t>(i)], x[i % 4]);
  }
  // Through the count-down and the release.
  void Release() { Run(4.36f); }

  CarController* player = nullptr;
  std::vector<AICar*> field;
  FinishRace* race = nullptr;
};

TEST_F(RaceFlowTest, CountDownFreezesEveryCarThenReleasesThem) {
  Grid(1, 2, 100, 3);
  Step();
  EXPECT_EQ(race->count, 4);
  EXPECT_FALSE(race->coundDownText->gameObject()->activeSelf());
  // The opponents drive during the first 0.3 s.
  Run(0.26f);
  EXPECT_TRUE(field[0]->enabled());
  EXPECT_GT(Body(field[0])->velocity().z, 0);
  Run(0.04f);
  const float creep = Body(field[0])->velocity().z;
  // 0.3 s: frozen, the line placed, the first digit.
  EXPECT_FALSE(player->enabled());
  EXPECT_TRUE(Body(player)->isKinematic);
  EXPECT_EQ(player->wheelSpeed, 0);
  for (AICar* ai : field) EXPECT_FALSE(ai->enabled());
  EXPECT_FALSE(Body(field[0])->isKinematic) << "only the player's body is held";
  EXPECT_EQ(race->opponentPlayers.size(), 2u);
  EXPECT_EQ(race->totalPlayerText->text, "/3");
  const tw::Vec3 start = player->transform().position();
  EXPECT_EQ(race->transform().position(), tw::Vec3(start.x, start.y, start.z + 300));
  EXPECT_EQ(world.FindWithTag("CameraStop")->transform().position(),
            tw::Vec3(start.x, start.y + 2.7f, start.z + 296));
  EXPECT_TRUE(race->coundDownText->gameObject()->activeSelf());
  EXPECT_EQ(race->coundDownText->text, "3");
  // One digit a second; the opponents keep drifting at the velocity they had.
  for (const char* digit : {"2", "1", "0"}) {
    Run(1);
    EXPECT_EQ(race->coundDownText->text, digit);
    EXPECT_FALSE(player->enabled());
  }
  EXPECT_NEAR(Body(field[0])->velocity().z, creep, 1e-4f);
  // Released one second after the 0.
  Run(1);
  EXPECT_TRUE(player->enabled());
  EXPECT_FALSE(Body(player)->isKinematic);
  EXPECT_EQ(player->wheelSpeed, 650);
  for (AICar* ai : field) EXPECT_TRUE(ai->enabled());
  EXPECT_FALSE(race->coundDownText->gameObject()->activeSelf());
  EXPECT_EQ(race->count, -1);
  Run(3);
  EXPECT_EQ(race->count, -1) << "the count-down stopped";
}

TEST_F(RaceFlowTest, LivePositionCountsTheOpponentsAtOrBehindThePlayer) {
  Grid(4, 3);
  Release();
  const float pz = player->transform().position().z;
  for (AICar* ai : field) Body(ai)->SetPosition({X(ai), 0, pz - 5});
  Step();
  EXPECT_EQ(race->gameplayPosition->text, "1/4");
  Body(field[0])->SetPosition({kLanes[0], 0, pz + 5});
  Body(field[1])->SetPosition({kLanes[3], 0, pz + 5});
  Step();
  EXPECT_EQ(race->gameplayPosition->text, "3/4");
  // A knocked-out opponent still counts by its last z.
  field[0]->gameObject()->SetActive(false);
  Step();
  EXPECT_EQ(race->livePosition, 3 - (Z(field[1]) <= player->transform().position().z ? 1 : 0));
  EXPECT_EQ(race->totalPlayerText->text, "/4");
}

struct FinishCase {
  const char* what;
  int level;
  int opponents;
  int before;       // opponents that cross ahead of the player
  float afterAt;    // seconds after the player when one more opponent crosses (< 0: none)
  int prize;
  int shownPlace;   // playerPosiiton on success
  bool success;
};

TEST_F(RaceFlowTest, FinishOrderDecidesThePrizeAndTheResult) {
  const FinishCase cases[] = {
      {"race level 1, first of three", 1, 2, 0, -1, 5000, 1, true},
      {"race level 1, second of three", 1, 2, 1, -1, 3000, 2, true},
      {"race level 1, third of three: nothing, failed", 1, 2, 2, -1, 0, 0, false},
      {"race level 2, third of five", 2, 4, 2, -1, 1000, 3, true},
      {"race level 2, third, then one crosses within 0.5 s: paid, failed", 2, 4, 2, 0.3f, 1000, 0, false},
      {"race level 1, first, one crosses within 0.5 s: shown second", 1, 2, 0, 0.3f, 5000, 2, true},
      {"race level 3, first, one crosses after 0.6 s: still first", 3, 2, 0, 0.6f, 5000, 1, true},
      {"race level 4, fourth: failed", 4, 4, 3, -1, 0, 0, false},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.what);
    prefs.SetInt("MoneyInBank", 1234);
    Grid(c.level, c.opponents);
    Release();
    for (int i = 0; i < c.before; ++i) {
      CrossOpponent(i);
      Step(2);
    }
    EXPECT_EQ(race->counter, c.before);
    CrossPlayer();
    Step();
    EXPECT_EQ(race->placeAtCrossing, c.before + 1);
    EXPECT_TRUE(race->stopGame);
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(CarController::actualSpeed, 0);
    // The prize is paid at the crossing, once, onto the balance there was.
    EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 1234 + c.prize);
    EXPECT_EQ(race->coinsText->text, c.prize > 0 ? std::to_string(c.prize) : "0");
    // Steps since the crossing (a step is 0.02 s of game time).
    int steps = 0;
    auto stepOn = [&](int n) {
      for (int i = 0; i < n; ++i, ++steps) Step();
    };
    if (c.afterAt >= 0) {
      stepOn(static_cast<int>(c.afterAt / kDt + 0.5f) - 1);
      CrossOpponent(c.before);
    } else {
      stepOn(22);
      EXPECT_EQ(race->result, FinishRace::Result::Running);
    }
    // The result 0.5 s after the crossing, the freeze 1.5 s after it.
    while (race->stopGame && steps < 100) stepOn(1);
    if (c.afterAt < 0.5f) {
      EXPECT_NEAR(steps * kDt, 0.5f, 0.03f);
    }
    EXPECT_EQ(race->result, c.success ? FinishRace::Result::Completed : FinishRace::Result::Failed);
    EXPECT_EQ(race->levelCompled->gameObject()->activeSelf(), c.success);
    EXPECT_EQ(race->levelFailed->gameObject()->activeSelf(), !c.success);
    if (c.success) {
      EXPECT_EQ(race->playerPosiiton->text, std::to_string(c.shownPlace));
    }
    while (world.time().timeScale > 0 && steps < 200) stepOn(1);
    EXPECT_NEAR(steps * kDt, 1.5f, 0.03f) << "frozen 1.5 s after the crossing";
    EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 1234 + c.prize) << "paid once";
    // Next case.
    world.time().timeScale = 1;
    for (tw::GameObject* o : std::vector<tw::GameObject*>(world.roots().begin(), world.roots().end()))
      if (!o->CompareTag("Target1") && !o->CompareTag("Target2") && !o->CompareTag("Target3") &&
          !o->CompareTag("Target4"))
        world.DestroyImmediate(o);
    field.clear();
    knockOut = nullptr;
  }
}

TEST_F(RaceFlowTest, AnOpponentAtTheLineStopsDrivingForward) {
  Grid(1, 2);
  Release();
  CrossOpponent(0);
  Step(2);
  EXPECT_EQ(race->counter, 1);
  EXPECT_EQ(field[0]->carSpeed, 0);
  Step(5);
  EXPECT_NEAR(Body(field[0])->velocity().z, 0, 1e-5f);
  EXPECT_EQ(race->result, FinishRace::Result::Running) << "the race goes on for the player";
}

TEST_F(RaceFlowTest, WithoutARaceLevelNobodyStartsAndTheSceneRunsWithoutARace) {
  std::vector<AICar*> list;
  for (const char* n : {"A", "B", "C", "D", "E"}) {
    OpponentSetup s;
    s.name = n;
    s.active = false;
    s.sensors = false;
    list.push_back(Opponent(s));
  }
  for (int level : {0, 5}) {
    SCOPED_TRACE(level);
    shared::UiMainMenu.levelNumber = level;
    FinishRace::length = level == 0 ? 0 : 3;  // 0 before any race, or what an earlier race set
    const int length = FinishRace::length;
    LevelHandler* h = Handler(list);
    for (AICar* a : list) EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(FinishRace::length, length) << "keeps its value";
    player = PlayerCar({0, 0.5f, 0});
    race = Race(100);
    const tw::Vec3 away = race->transform().position();
    Run(6);
    // No count-down, no freeze, no line at the start that would end the run with a prize.
    EXPECT_TRUE(player->enabled());
    EXPECT_FALSE(Body(player)->isKinematic);
    EXPECT_EQ(race->count, 0);
    EXPECT_TRUE(race->opponentPlayers.empty());
    EXPECT_EQ(race->transform().position(), away);
    EXPECT_EQ(race->counter, 0);
    EXPECT_EQ(race->result, FinishRace::Result::Running);
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(prefs.GetInt("MoneyInBank", 0), 0);
    world.DestroyImmediate(h->gameObject());
    world.DestroyImmediate(race->gameObject());
    world.DestroyImmediate(player->gameObject());
  }
}

TEST_F(RaceFlowTest, TheLevelHandlerActivatesItsPicks) {
  std::vector<AICar*> list;
  for (const char* n : {"A", "B", "C", "D", "E"}) {
    OpponentSetup s;
    s.name = n;
    s.active = false;
    s.sensors = false;
    list.push_back(Opponent(s));
  }
  auto active = [&] {
    int n = 0;
    for (AICar* a : list) n += a->gameObject()->activeSelf();
    return n;
  };
  shared::UiMainMenu.levelNumber = 3;
  LevelHandler* h = Handler(list);
  EXPECT_EQ(active(), 4);
  EXPECT_FALSE(list[4]->gameObject()->activeSelf()) << "every opponent but the last";
  EXPECT_EQ(FinishRace::length, 5);
  world.DestroyImmediate(h->gameObject());
  shared::UiMainMenu.levelNumber = 4;
  Handler(list);
  EXPECT_EQ(active(), 5);
  EXPECT_EQ(FinishRace::length, 6);
}

TEST_F(RaceFlowTest, TheCameraStopsWhenThePlayerDrivesThroughItsTrigger) {
  tw::GameObject* cam = world.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  auto* chase = cam->AddComponent<carCamera>();
  tw::GameObject* stop = world.CreateObject("CamStop");
  auto* box = stop->AddComponent<tw::BoxCollider>();
  box->isTrigger = true;
  box->size = {10, 6, 1};
  stop->AddComponent<StopCarCamera>();
  OpponentSetup s;
  s.sensors = false;
  AICar* ai = Opponent(s);
  Body(ai)->SetPosition({kLanes[1], 0, 0});
  Step(2);
  EXPECT_TRUE(chase->enabled()) << "an opponent does not stop it";
  CarController* car = PlayerCar({0, 0.5f, -20});
  Step();
  Body(car)->SetPosition({0, 0.5f, 0});
  Step(2);
  EXPECT_FALSE(chase->enabled());
}

}  // namespace
}  // namespace race_test
