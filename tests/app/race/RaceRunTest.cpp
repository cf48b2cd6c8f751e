// Races of the shipped highway run headless with `--race-level`: the same seed gives the same
// race, the trace carries the race's columns, prizes, places and results follow the race rules
// (race level 1's last place, an opponent crossing within half a second after the player), race
// level 2 starts two to four distinct opponents, no race level means no race, the result panel's
// buttons work while the game is frozen, bad race levels are refused in one line, and the garage's
// race buttons start their races.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/app/CommandLine.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

namespace {

const char* kRace = "S2_Highway 1";
const char* kOpponents[] = {"Rico", "Vera", "Kenji", "Mara", "Otto"};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value of "key": in the summary line, as text (a number, null or a quoted string).
std::string Raw(const std::string& json, const std::string& key) {
  const auto at = json.find("\"" + key + "\":");
  if (at == std::string::npos) {
    ADD_FAILURE() << key << " missing in " << json;
    return "";
  }
  const size_t from = at + key.size() + 3;
  size_t to = from;
  if (json[from] == '"') {
    to = json.find('"', from + 1) + 1;
  } else {
    while (to < json.size() && json[to] != ',' && json[to] != '}') ++to;
  }
  return json.substr(from, to - from);
}
double Number(const std::string& json, const std::string& key) {
  const std::string v = Raw(json, key);
  return v.empty() || v == "null" ? NAN : std::stod(v);
}

struct Race {
  tw::test::RunResult run;
  std::string trace;
};

// One race: the buttons scheme, the accelerator held, the headless driver steering; `extra`
// appends arguments (--no-traffic, --car...), `bank` and `speed` are saved before the run.
Race RunRace(const tw::test::TempDir& dir, const std::string& tag, int level, unsigned seed,
             double seconds, std::vector<std::string> extra = {}, const std::string& script = "",
             int bank = 0, int speed = 0) {
  const std::string data = dir.str() + "/data-" + tag;
  if (bank) tw::test::RunTorqway({"prefs", "set", "MoneyInBank", std::to_string(bank), "--data-dir", data});
  if (speed) tw::test::RunTorqway({"prefs", "set", "car0Speed", std::to_string(speed), "--data-dir", data});
  const std::string input = dir.str() + "/input-" + tag + ".txt";
  std::ofstream(input) << "0 controls 1\n0 accel on\n0 autosteer on\n" << script;
  const std::string trace = dir.str() + "/trace-" + tag + ".csv";
  std::vector<std::string> args = {"sim",    "--scene",   kRace,   "--race-level",
                                   std::to_string(level), "--seconds", std::to_string(seconds),
                                   "--seed", std::to_string(seed), "--input", input,
                                   "--trace", trace,    "--data-dir", data};
  args.insert(args.end(), extra.begin(), extra.end());
  Race r;
  r.run = tw::test::RunTorqway(args);
  r.trace = Slurp(trace);
  return r;
}

// The trace as columns by name.
std::map<std::string, std::vector<std::string>> Columns(const std::string& trace) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(trace);
  std::string line;
  std::vector<std::string> names;
  auto split = [](const std::string& l) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream s(l);
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    if (!l.empty() && l.back() == ',') cells.emplace_back();
    return cells;
  };
  if (std::getline(in, line)) names = split(line);
  while (std::getline(in, line)) {
    std::vector<std::string> cells = split(line);
    for (size_t i = 0; i < names.size(); ++i) out[names[i]].push_back(i < cells.size() ? cells[i] : "");
  }
  return out;
}

int PrizeFor(int place, int level) {
  return place == 1 ? 5000 : place == 2 ? 3000 : place == 3 && level != 1 ? 1000 : 0;
}

}  // namespace

TEST(RaceRun, EveryRaceLevelIsTheSameForASeedAndTracesTheRace) {
  tw::test::TempDir dir;
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE(level);
    const std::string tag = std::to_string(level);
    Race a = RunRace(dir, tag + "a", level, 5, 40), b = RunRace(dir, tag + "b", level, 5, 40);
    ASSERT_EQ(a.run.status, 0) << a.run.err;
    ASSERT_EQ(b.run.status, 0) << b.run.err;
    EXPECT_TRUE(a.trace == b.trace) << "traces differ";
    EXPECT_EQ(a.run.out, b.run.out);
    auto cols = Columns(a.trace);
    for (const char* c : {"countdown", "livePosition", "counter", "stopGame"})
      EXPECT_TRUE(cols.count(c)) << c;
    int active = 0;  // opponents that took part (a knocked-out one is inactive at the end)
    for (const char* name : kOpponents) {
      for (const char* f : {".z", ".x", ".carSpeed", ".active", ".lane"})
        ASSERT_TRUE(cols.count(std::string(name) + f)) << name << f;
      const auto& a = cols[std::string(name) + ".active"];
      active += std::find(a.begin(), a.end(), "1") != a.end();
    }
    // The count-down shows 3, 2, 1, 0 and ends at -1 (the release); the live position reads
    // p of the cars in the race.
    std::set<std::string> digits(cols["countdown"].begin(), cols["countdown"].end());
    for (const char* d : {"3", "2", "1", "0", "-1"}) EXPECT_TRUE(digits.count(d)) << d;
    const int cars = static_cast<int>(Number(a.run.out, "cars"));
    EXPECT_EQ(cars, level == 3 ? 5 : level == 4 ? 6 : cars);
    EXPECT_EQ(active, cars - 1) << "the race's opponents drive";
    for (const std::string& p : cols["livePosition"]) {
      const int place = std::stoi(p);
      ASSERT_TRUE(place >= 0 && place <= cars) << p;
    }
    EXPECT_EQ(Number(a.run.out, "raceLevel"), level);
    EXPECT_EQ(Number(a.run.out, "length"), level + 2);
    EXPECT_EQ(Number(a.run.out, "mapSize"), 500);
  }
}

struct RaceCase {
  const char* what;
  int level, car, speed;  // speed: the car's saved speed upgrade (0: as bought)
  unsigned seed;
  int cars, place, shown;  // cars in the race, place at the crossing, place when the result shows
  int bank;                // balance before the race
};

TEST(RaceRun, PrizesPlacesAndResultsFollowTheRaceRules) {
  // Without traffic the races are decided by speed alone: the cases pick a car, an upgrade and a
  // seed (the opponents that start) for each outcome. A change to the opponents' tuning may need
  // other seeds here; the rule checks below hold whatever the outcome.
  const RaceCase cases[] = {
      {"race level 1: third of three, nothing paid, failed", 1, 0, 0, 2, 3, 3, 3, 0},
      {"race level 1: second of three", 1, 0, 0, 1, 3, 2, 2, 500},
      {"race level 1: second, an opponent within 0.5 s: shown last, failed", 1, 0, 24, 4, 3, 2, 3, 0},
      {"race level 1: first, an opponent within 0.5 s: shown second", 1, 0, 30, 1, 3, 1, 2, 0},
      {"race level 2: third of five", 2, 0, 0, 1, 5, 3, 3, 1234},
      {"race level 2: fourth of four", 2, 0, 0, 5, 4, 4, 4, 0},
      {"race level 3: third, an opponent within 0.5 s: paid, shown fourth, failed", 3, 0, 24, 1, 5, 3, 4, 0},
      {"race level 3: second of five", 3, 1, 0, 1, 5, 2, 2, 0},
      {"race level 4: fourth of six", 4, 0, 0, 1, 6, 4, 4, 0},
      {"race level 4: first of six", 4, 3, 0, 1, 6, 1, 1, 99},
  };
  tw::test::TempDir dir;
  int n = 0;
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Race r = RunRace(dir, std::to_string(n++), c.level, c.seed, 200,
                     {"--no-traffic", "--car", std::to_string(c.car)}, "", c.bank, c.speed);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    const std::string& s = r.run.out;
    const int cars = static_cast<int>(Number(s, "cars"));
    const int place = static_cast<int>(Number(s, "place"));
    const int shown = static_cast<int>(Number(s, "placeShown"));
    const int prize = static_cast<int>(Number(s, "prize"));
    const std::string result = Raw(s, "result");
    EXPECT_EQ(cars, c.cars);
    EXPECT_EQ(place, c.place);
    EXPECT_EQ(shown, c.shown);
    // The rules: the prize by the place at the crossing, the result by the place half a second
    // later, the prize added to the balance there was.
    EXPECT_EQ(prize, PrizeFor(place, c.level));
    const bool success = c.level == 1 ? shown < cars : shown <= 3;
    EXPECT_EQ(result, success ? "\"completed\"" : "\"failed\"");
    EXPECT_EQ(Number(s, "MoneyInBank"), c.bank + prize);
    EXPECT_GE(Number(s, "counter"), shown) << "opponents may still cross before the freeze";
    // Frozen 1.5 s after the crossing (the first step with the result delay running): the game
    // clock stops there.
    auto cols = Columns(r.trace);
    const auto& delay = cols["stopGame"];
    const auto crossed = std::find(delay.begin(), delay.end(), "1");
    ASSERT_NE(crossed, delay.end());
    const double crossedAt = std::stod(cols["time"][static_cast<size_t>(crossed - delay.begin())]);
    EXPECT_NEAR(Number(s, "time") - crossedAt, 1.5, 0.05);
    EXPECT_EQ(cols["timeScale"].back(), "1") << "steps stop once it is 0";
    EXPECT_NEAR(Number(s, "finishZ"), 500.0 * (c.level + 2), 5);
  }
}

TEST(RaceRun, RaceLevelTwoStartsTwoToFourDistinctOpponents) {
  tw::test::TempDir dir;
  std::set<int> seen;
  for (unsigned seed : {1u, 2u, 3u, 46u, 71u, 8u, 10u}) {
    auto r = tw::test::RunTorqway({"sim", "--scene", kRace, "--race-level", "2", "--seconds", "0.5",
                                   "--seed", std::to_string(seed), "--data-dir",
                                   dir.str() + "/d" + std::to_string(seed)});
    ASSERT_EQ(r.status, 0) << r.err;
    const int opponents = static_cast<int>(Number(r.out, "cars")) - 1;
    EXPECT_GE(opponents, 2) << seed;
    EXPECT_LE(opponents, 4) << seed;
    seen.insert(opponents);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

TEST(RaceRun, WithoutARaceLevelTheRaceSceneRunsWithoutARace) {
  tw::test::TempDir dir;
  for (const char* level : {"0", ""}) {
    SCOPED_TRACE(*level ? "--race-level 0" : "no --race-level");
    const std::string input = dir.str() + "/in.txt";
    std::ofstream(input) << "0 accel on\n";
    std::vector<std::string> args = {"sim", "--scene", kRace, "--seconds", "15", "--seed", "3",
                                     "--input", input, "--data-dir", dir.str() + "/d" + level,
                                     "--trace", dir.str() + "/t.csv"};
    if (*level) args.insert(args.end(), {"--race-level", level});
    auto r = tw::test::RunTorqway(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Number(r.out, "raceLevel"), 0);
    EXPECT_EQ(Number(r.out, "cars"), 1) << "no opponent starts";
    EXPECT_EQ(Number(r.out, "counter"), 0);
    EXPECT_EQ(Raw(r.out, "place"), "null");
    EXPECT_EQ(Number(r.out, "prize"), 0);
    EXPECT_EQ(Raw(r.out, "result"), "\"running\"");
    EXPECT_EQ(Number(r.out, "MoneyInBank"), 0);
    EXPECT_GT(Number(r.out, "z"), 100) << "the car drives off at once, as in the level";
    auto cols = Columns(Slurp(dir.str() + "/t.csv"));
    for (const std::string& c : cols["countdown"]) ASSERT_EQ(c, "0") << "no count-down";
    for (const std::string& t : cols["timeScale"]) ASSERT_EQ(t, "1") << "never frozen";
    for (const char* name : kOpponents) EXPECT_EQ(cols[std::string(name) + ".active"].back(), "0");
  }
}

TEST(RaceRun, TheResultPanelsButtonsWorkWhileTheGameIsFrozen) {
  tw::test::TempDir dir;
  // Race level 1 in the fastest car without traffic: won and frozen within 60 s of the run.
  for (const auto& [button, scene] : {std::pair{"Btn_MainMenu", "S1_MainMenu"}, {"Btn_Replay", kRace}}) {
    SCOPED_TRACE(button);
    const std::string press = std::string("120 press ") + button + "\n";
    Race r = RunRace(dir, button, 1, 3, 125, {"--no-traffic", "--car", "5"}, press);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(Raw(r.run.out, "scene"), std::string("\"") + scene + "\"");
    // Frozen from about 40 s of game time until the press at 120 s of the run; the button sets
    // the game going again (5 s more of game time).
    EXPECT_LT(Number(r.run.out, "time"), 60);
    EXPECT_GT(Number(r.run.out, "steps"), 0);
    EXPECT_EQ(Number(r.run.out, "MoneyInBank"), 5000) << "the prize stays paid";
  }
}

TEST(RaceRun, BadRaceLevelsAreRefusedInOneLine) {
  for (const char* bad : {"5", "-1", "two", "1.5", ""}) {
    SCOPED_TRACE(bad);
    std::vector<std::string> args = {"sim", "--race-level"};
    if (*bad) args.push_back(bad);
    tw::ParseResult p = tw::ParseCommandLine(args);
    EXPECT_EQ(p.error, "--race-level needs a race level from 0 to 4");
    auto r = tw::test::RunTorqway(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  for (int level = 0; level <= 4; ++level) {
    tw::ParseResult p = tw::ParseCommandLine({"--race-level", std::to_string(level)});
    EXPECT_TRUE(p.error.empty());
    EXPECT_EQ(p.options.raceLevel, level);
  }
}

// The garage's level page: each race button sets its race level and loads its race scene through
// the loading screen, as a player reaches it (the level page first).
TEST(RaceRun, TheGaragesRaceButtonsStartTheirRace) {
  tw::test::TempDir dir;
  const char* roads[] = {"S2_Highway", "S2_City", "S2_Desert", "S2_Japan", "S2_Snow"};
  for (int level = 1; level <= 4; ++level)
    for (const char* road : roads) {
      const std::string button = "Btn_Race" + std::to_string(level) + "_" + road;
      SCOPED_TRACE(button);
      const std::string input = dir.str() + "/garage.txt";
      std::ofstream(input) << "0.5 press Btn_LevelSelection\n1 press " << button << "\n";
      auto r = tw::test::RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "3.5", "--input",
                                     input, "--data-dir", dir.str() + "/" + button});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Raw(r.out, "scene"), std::string("\"") + road + " 1\"");
      EXPECT_EQ(Number(r.out, "raceLevel"), level);
      EXPECT_EQ(Number(r.out, "length"), level + 2);
      const int cars = static_cast<int>(Number(r.out, "cars"));
      const bool field = level == 1   ? cars == 3
                         : level == 2 ? cars >= 3 && cars <= 5
                                      : cars == (level == 3 ? 5 : 6);
      EXPECT_TRUE(field) << cars << " cars";
      EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
    }
}
