// The shipped vehicle catalogue follows the game's rules: enough distinct cars with sensible
// stats and prices, every gear count represented, and for each car its paints (whose materials
// keep the car's name so a repaint can be repainted) and its three wheel sets.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ShippedContentSupport.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/wheelSetsScript.h"

namespace content_test {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw::Resources::SetRoots(ShippedRoots());
    std::string error;
    cars = tw::Resources::TryLoad<SO_PlayerVehicles>("SO_PlayerVehicles", &error);
    ASSERT_NE(cars, nullptr) << error;
  }
  void TearDown() override { tw::Resources::Clear(); }

  // Gears of a car at a speed upgrade, by the car's rule (maxSpeed = 70 + 1.4 x upgrade).
  static int Gears(int speedUpgrade) {
    const float maxSpeed = 70 + static_cast<float>(speedUpgrade) * 1.4f;
    return maxSpeed < 134 ? 3 : (maxSpeed < 183 ? 4 : 5);
  }

  SO_PlayerVehicles* cars = nullptr;
};

TEST_F(CatalogueTest, SettingsRecordLoads) {
  std::string error;
  auto* settings = tw::Resources::TryLoad<SO_MainManager>("SO_MainManager", &error);
  ASSERT_NE(settings, nullptr) << error;
  EXPECT_GE(settings->QualityLevel, 0);
  EXPECT_LE(settings->QualityLevel, 3);
}

TEST_F(CatalogueTest, SixOrMoreDistinctCarsWithSensibleStats) {
  ASSERT_GE(cars->ClsCars.size(), 6u);
  EXPECT_EQ(cars->CurVehicleId, 0);
  std::set<std::string> names;
  std::set<int> prices;
  for (const ClassCars& car : cars->ClsCars) {
    ASSERT_TRUE(car.PlayerCar) << "a catalogue entry has no car template";
    const std::string name = car.KeyName();
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "two cars share the name " << name;
    EXPECT_TRUE(prices.insert(car.Price).second) << "two cars share the price " << car.Price;
    for (auto [lo, cur, hi] : {std::tuple{car.MinSpeed, car.CurSpeed, car.MaxSpeed},
                               {car.MinHandling, car.CurHandling, car.MaxHandling},
                               {car.MinBraking, car.CurBraking, car.MaxBraking}}) {
      EXPECT_GE(lo, 0);
      EXPECT_LE(lo, cur);
      EXPECT_LE(cur, hi);
      EXPECT_LE(hi, 100) << "stats are percentages";
      EXPECT_EQ((hi - lo) % 5, 0) << "upgrades step by 5 and must reach the maximum exactly";
    }
  }
  // The first car is the one everybody owns: free (or the cheapest) and unlocked.
  const ClassCars& first = cars->ClsCars.front();
  EXPECT_TRUE(first.Unlocked);
  for (const ClassCars& car : cars->ClsCars) EXPECT_LE(first.Price, car.Price);
}

TEST_F(CatalogueTest, ThreeFourAndFiveGearCarsArePresent) {
  std::set<int> atMinimum, reachable;
  for (const ClassCars& car : cars->ClsCars) {
    atMinimum.insert(Gears(car.MinSpeed));
    for (int s = car.MinSpeed; s <= car.MaxSpeed; s += 5) reachable.insert(Gears(s));
  }
  EXPECT_EQ(atMinimum, (std::set<int>{3, 4, 5})) << "un-upgraded cars should span 3 to 5 gears";
  EXPECT_EQ(reachable, (std::set<int>{3, 4, 5}));
}

TEST_F(CatalogueTest, EveryCarHasFourPaintsNamedAfterIt) {
  for (const ClassCars& car : cars->ClsCars) {
    const std::string name = car.KeyName();
    SCOPED_TRACE(name);
    ASSERT_TRUE(car.SO_VehicleColors);
    const SO_Colors& colors = *car.SO_VehicleColors;
    ASSERT_GE(colors.ClsColors.size(), 4u);
    EXPECT_EQ(colors.CurColorId, 0);
    std::set<std::string> paintNames, materialNames;
    for (size_t i = 0; i < colors.ClsColors.size(); ++i) {
      const ClassColors& c = colors.ClsColors[i];
      SCOPED_TRACE(c.Name);
      EXPECT_FALSE(c.Name.empty());
      EXPECT_TRUE(paintNames.insert(c.Name).second) << "paint names are ownership keys";
      ASSERT_TRUE(c.AssociatedMaterial) << "paint without a body material";
      // The repaint replaces materials whose name contains "<car>_"; the paint must match too.
      EXPECT_NE(c.AssociatedMaterial->name.find(name + "_"), std::string::npos)
          << c.AssociatedMaterial->name;
      EXPECT_TRUE(materialNames.insert(c.AssociatedMaterial->name).second);
      EXPECT_EQ(c.VehicleColor.a, 1.0f) << "the swatch is opaque";
      if (i == 0) {
        EXPECT_TRUE(c.Unlocked);
        EXPECT_EQ(c.Price, 0);
      } else {
        EXPECT_GT(c.Price, 0);
      }
    }
  }
}

TEST_F(CatalogueTest, EveryCarHasThreeWheelSetsThatLoad) {
  for (const ClassCars& car : cars->ClsCars) {
    const std::string name = car.KeyName();
    SCOPED_TRACE(name);
    ASSERT_TRUE(car.SO_VehicleWheels);
    const SO_Wheels& wheels = *car.SO_VehicleWheels;
    ASSERT_EQ(wheels.ClsWheels.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const ClassWheels& w = wheels.ClsWheels[i];
      const std::string setName = name + "_WS_" + std::to_string(i + 1);
      SCOPED_TRACE(setName);
      ASSERT_TRUE(w.GO_Wheel);
      // The garage's authoring step names entries after their templates; keys depend on it.
      EXPECT_EQ(w.Name, setName);
      EXPECT_EQ(w.GO_Wheel->name(), setName);
      // The run mounts the set by path, not through the catalogue.
      std::string error;
      tw::GameObject* byPath =
          tw::Resources::TryLoadTemplate("WheelSets/" + name + "/" + setName, &error);
      ASSERT_NE(byPath, nullptr) << error;
      EXPECT_EQ(byPath, w.GO_Wheel.get());
      auto* set = byPath->GetComponent<wheelSetsScript>();
      ASSERT_NE(set, nullptr);
      for (const tw::Ref<tw::GameObject>* ref :
           {&set->RightFrontWheel, &set->LeftFrontWheel, &set->RightFrontWheelParent,
            &set->LeftFrontWheelParent, &set->RightBackWheel, &set->LeftBackWheel}) {
        ASSERT_TRUE(*ref);
        EXPECT_TRUE(IsInTree(ref->get(), byPath));
      }
      // Each spinning wheel sits under its steering pivot.
      EXPECT_EQ(set->RightFrontWheel->transform().parent(),
                &set->RightFrontWheelParent->transform());
      EXPECT_EQ(set->LeftFrontWheel->transform().parent(), &set->LeftFrontWheelParent->transform());
      EXPECT_EQ(i == 0, w.Unlocked);
      EXPECT_EQ(i == 0, w.Price == 0);
    }
  }
}

}  // namespace
}  // namespace content_test
