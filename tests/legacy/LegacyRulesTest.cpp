// The legacy garage's rules on their own: the first-run set-up of the keys (stats only for cars
// without a speed key), the upgrade price, the price texts of cars for sale and the stat bars'
// places on the screen.
#include <gtest/gtest.h>

#include <climits>

#include "legacy/MainMenu.h"
#include "legacy/carSelection.h"
#include "platform/prefs/PrefStore.h"
#include "shared/ClassWideState.h"
#include "state/SO_PlayerVehicles.h"

namespace legacy_test {
namespace {

class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::PrefStore::SetCurrent(&prefs);
    // No catalogue: the set-up writes the store alone.
    SO_PlayerVehicles::SetInstance(&none);
  }
  void TearDown() override {
    SO_PlayerVehicles::ResetInstance();
    tw::PrefStore::SetCurrent(nullptr);
  }
  int Int(const std::string& key) { return prefs.GetInt(key, -1); }
  tw::PrefStore prefs;
  SO_PlayerVehicles none;
};

TEST_F(FirstRun, EveryCarGetsItsKeysAndTheStatsTableOnlyWhereNoSpeedKeyIsStored) {
  prefs.SetInt("car2Speed", 61);  // saved by the other garage: the car keeps its stats
  prefs.SetInt("car2Handling", 44);
  prefs.SetInt("iscar3Purchased", 1);  // already bought here
  const std::vector<std::string> cars = {"Pebble", "Meridian", "Boulder", "Kestrel", "Brawler", "Vortex", "Extra"};
  MainMenu::InitialCarsSetup(cars);

  EXPECT_EQ(Int("InitialCarsSetupComplete"), 1);
  EXPECT_EQ(Int("CanShowRatePopup"), 1);
  EXPECT_TRUE(prefs.HasKey("RatePopupDateTime"));
  EXPECT_EQ(prefs.GetString("RatePopupDateTime", "x"), "");
  for (const char* key : {"CityHighScore", "DesertHighScore", "JapanHighScore", "highwayHighScore"}) EXPECT_EQ(Int(key), 0) << key;

  struct Row {
    int car, owned, speed, handling, brakes;
  };
  const Row table[] = {{0, 1, 25, 20, 15}, {1, 0, 30, 35, 20}, {2, 0, 61, 44, -1},
                       {3, 1, 50, 30, 35}, {4, 0, 70, 70, 65}, {5, 0, 85, 75, 80}};
  for (const Row& r : table) {
    SCOPED_TRACE(r.car);
    const std::string i = std::to_string(r.car);
    EXPECT_EQ(Int("iscar" + i + "Purchased"), r.owned);
    EXPECT_EQ(Int("car" + i + "Speed"), r.speed);
    EXPECT_EQ(Int("car" + i + "Handling"), r.handling);
    EXPECT_EQ(Int("car" + i + "Brakes"), r.brakes);
  }
  // The table has six cars; a seventh gets its choices but no stats or ownership.
  EXPECT_FALSE(prefs.HasKey("car6Speed"));
  EXPECT_FALSE(prefs.HasKey("iscar6Purchased"));
  for (size_t k = 0; k < cars.size(); ++k) {
    const std::string& car = cars[k];
    const std::string i = std::to_string(k);
    SCOPED_TRACE(car);
    EXPECT_EQ(prefs.GetString("car" + i + "Wheels", ""), car + "_WS_2");
    EXPECT_EQ(prefs.GetString("Car" + i + "Color", ""), car + "_Orange");
    for (const char* stat : {"Speed", "Handling", "Brakes"}) EXPECT_EQ(Int("car" + i + "Upgraded" + stat), 0);
    for (const char* colour : carSelection::kColours)
      EXPECT_EQ(Int(car + "Colors/" + car + "_" + colour), std::string(colour) == "Orange" ? 1 : 0) << colour;
    EXPECT_FALSE(prefs.HasKey(car + "_WS_1")) << "set 1 is always available";
    for (int n = 2; n <= 6; ++n) EXPECT_EQ(Int(car + "_WS_" + std::to_string(n)), n == 2 ? 1 : 0) << n;
  }
}

TEST(UpgradeRule, CostsFromTheStatsValue) {
  struct Case {
    const char* stat;
    int value, cost;
  };
  const Case cases[] = {
      {"Speed", 25, 1500},    {"Handling", 25, 1500}, {"Brakes", 25, 1500},    // v × v / 25 = 25
      {"Handling", 15, 500},  {"Brakes", 15, 500},                              // w = v below 21
      {"Speed", 15, 500},                                                       // 225 / 25 = 9
      {"Handling", 20, 1000}, {"Handling", 21, 1000},                           // 20, then 441 / 25 = 17
      {"Speed", 30, 2000},    {"Speed", 35, 2500},    {"Speed", 40, 3500},     // the three upgrades of car 1
      {"Brakes", 95, 21500},  {"Speed", 0, 0},        {"Speed", 1000000, INT_MAX},  // a save edited far out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stat) + " " + std::to_string(c.value));
    EXPECT_EQ(carSelection::UpgradeCost(c.stat, c.value), c.cost);
  }
}

TEST(PriceTexts, ShowTheCoinsACarCostsInThousands) {
  struct Case {
    int price;
    const char* text;
  };
  for (const Case& c : {Case{0, "0$"}, Case{999, "999$"}, Case{10000, "10 000$"}, Case{15000, "15 000$"},
                        Case{120000, "120 000$"}, Case{2500000, "2 500 000$"}, Case{-5, "0$"}}) {
    EXPECT_EQ(carSelection::PriceText(c.price), c.text);
  }
}

TEST(StatBars, LieAtTheirScreenRelativePlaces) {
  carSelection bars;
  bars.widthFactor = 32;
  bars.heightFactor = 4.5f;
  bars.widthScaleFactor = 4.5f;
  bars.heightScaleFactor = 36;
  for (tw::Vec2 s : {tw::Vec2(1280, 720), tw::Vec2(720, 1280)}) {
    SCOPED_TRACE(s.x);
    for (int row = 0; row < 3; ++row) {
      const tw::Rect r = bars.BarRect(s, row);
      EXPECT_FLOAT_EQ(r.x, s.x / 32);
      EXPECT_FLOAT_EQ(r.y, s.y / 4.5f + row * 2.2f * s.y / 33);
      EXPECT_FLOAT_EQ(r.w, s.x / 4.5f);
      EXPECT_FLOAT_EQ(r.h, s.y / 36);
    }
  }
  bars.heightFactor = 0;  // no place on any screen: not drawn
  EXPECT_EQ(bars.BarRect({1280, 720}, 0).w, 0);
}

}  // namespace
}  // namespace legacy_test
