// A catalogue of a few cars built in code, a fresh preference store in a temp folder and a
// World, for the saved-state tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/prefs/PrefStore.h"
#include "platform/core/World.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "support/TestSupport.h"

// Gives each test a preference store in its own folder, a three-car catalogue and a settings
// object, all made current before the test body runs and detached after it. The fixture owns
// everything, while the catalogue and the current instances hold raw pointers into it. The vectors
// keep their elements behind unique_ptr, so those addresses stay valid while the vectors grow.
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.Open((dir.path() / "prefs.db").string()));
    tw::PrefStore::SetCurrent(&store);
    for (int i = 0; i < 3; ++i) {
      templates.push_back(std::make_unique<tw::GameObject>(nullptr, "Car" + std::to_string(i)));
      colors.push_back(std::make_unique<SO_Colors>());
      wheels.push_back(std::make_unique<SO_Wheels>());
      for (const char* n : {"Red", "Blue", "Black"}) {
        ClassColors c;
        c.Name = n;
        colors.back()->ClsColors.push_back(c);
      }
      for (const char* n : {"WS1", "WS2"}) {
        ClassWheels w;
        w.Name = n;
        wheels.back()->ClsWheels.push_back(w);
      }
      ClassCars car;
      car.PlayerCar = templates.back().get();
      car.SO_VehicleColors = colors.back().get();
      car.SO_VehicleWheels = wheels.back().get();
      car.MinSpeed = 20 + i;
      car.MinHandling = 30 + i;
      car.MinBraking = 40 + i;
      cars.ClsCars.push_back(car);
    }
    SO_PlayerVehicles::SetInstance(&cars);
    SO_MainManager::SetInstance(&settings);
  }
  // Runs before the members are destroyed, so no current instance is left pointing at a dead
  // fixture.
  void TearDown() override {
    SO_PlayerVehicles::ResetInstance();
    SO_MainManager::ResetInstance();
    tw::PrefStore::SetCurrent(nullptr);
  }
  // A missing key reads as -99, so it cannot pass for a stored 0 or 1.
  int Key(const std::string& k, int def = -99) { return store.GetInt(k, def); }

  // Declared before the store and so destroyed after it: the folder is removed last.
  tw::test::TempDir dir;
  tw::PrefStore store;
  std::vector<std::unique_ptr<tw::GameObject>> templates;
  std::vector<std::unique_ptr<SO_Colors>> colors;
  std::vector<std::unique_ptr<SO_Wheels>> wheels;
  SO_PlayerVehicles cars;
  SO_MainManager settings;
};
