// Ownership, stats and keys of the vehicle catalogue across load, save and clear.
#include <filesystem>
#include <fstream>

#include "StateFixture.h"
#include "platform/content/Resources.h"

// Drives the settings record and the vehicle catalogue against a preference store and compares the
// fields in memory with the stored keys after a load, a save or a clear. FncAwake and FncOnExit of
// the settings reach the cars with their paints and wheel sets too, so some tests go through them
// and others call the catalogue directly. Key reads a stored number and gives -99 for a key that
// was never written, which tells an absent key from a stored 0. The last test needs no fixture: it
// writes small JSON assets to a temporary folder and checks the exact load error.
TEST_F(StateTest, FreshInstallOwnsOnlyFirstCarAndEveryFirstPaintAndWheelSet) {
  settings.FncAwake();
  EXPECT_EQ(Key("FirstGameRun"), 1);
  EXPECT_EQ(Key("MoneyInBank"), 0);
  EXPECT_EQ(Key("SelectedCarIndex"), 0);
  EXPECT_EQ(Key("Car0"), 1);
  EXPECT_EQ(Key("Car1"), -99);  // the clear does not write the other cars' keys
  for (size_t i = 0; i < cars.ClsCars.size(); ++i) {
    const ClassCars& c = cars.ClsCars[i];
    EXPECT_EQ(c.Unlocked, i == 0);
    EXPECT_EQ(c.CurSpeed, c.MinSpeed);
    EXPECT_EQ(c.CurHandling, c.MinHandling);
    EXPECT_EQ(c.CurBraking, c.MinBraking);
    std::string car = "Car" + std::to_string(i);
    EXPECT_EQ(Key(car + "Red"), 1);
    EXPECT_EQ(Key(car + "Blue"), 0);
    EXPECT_EQ(Key(car + "WS1"), 1);
    EXPECT_EQ(Key(car + "WS2"), 0);
    EXPECT_TRUE(colors[i]->ClsColors[0].Unlocked);
    EXPECT_FALSE(colors[i]->ClsColors[1].Unlocked);
    EXPECT_TRUE(wheels[i]->ClsWheels[0].Unlocked);
    EXPECT_FALSE(wheels[i]->ClsWheels[1].Unlocked);
  }
  EXPECT_EQ(settings.ControlType, 0);
  EXPECT_EQ(settings.QualityLevel, 0);  // Low, not the record's initial High
  EXPECT_FLOAT_EQ(settings.SfxVolume, 1.0f);
  EXPECT_FLOAT_EQ(settings.MusicVolume, 1.0f);
}

// The stored FirstGameRun of 1 is what holds back a second clear. If it ran again, the 500 would
// drop to 0 and car 2 would be locked.
TEST_F(StateTest, ResetRunsOnlyOnce) {
  settings.FncAwake();
  store.SetInt("MoneyInBank", 500);
  cars.ClsCars[2].Unlocked = true;
  settings.FncOnExit();
  settings.FncAwake();
  EXPECT_EQ(Key("MoneyInBank"), 500);
  EXPECT_TRUE(cars.ClsCars[2].Unlocked);
}

// A missing key is filled in memory only: the speed falls back to the car's minimum and the
// selection to 0, while HasKey shows that loading did not write the bank key.
TEST_F(StateTest, FirstRunDoneButOtherKeysMissingGivesDefaults) {
  store.SetInt("FirstGameRun", 1);
  settings.FncAwake();
  EXPECT_FALSE(store.HasKey("MoneyInBank"));
  EXPECT_EQ(cars.ClsCars[1].CurSpeed, cars.ClsCars[1].MinSpeed);
  EXPECT_EQ(cars.CurVehicleId, 0);
}

// The owned case comes first on purpose: each later load must also take away the ownership that
// the earlier one set, not just leave a flag alone.
TEST_F(StateTest, OnlyTheValueOneCountsAsOwned) {
  store.SetInt("FirstGameRun", 1);
  struct {
    int stored;
    bool owned;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (auto c : cases) {
    store.SetInt("Car1", c.stored);
    store.SetInt("Car1Blue", c.stored);
    store.SetInt("Car1WS2", c.stored);
    cars.FncLoadData();
    EXPECT_EQ(cars.ClsCars[1].Unlocked, c.owned) << c.stored;
    EXPECT_EQ(colors[1]->ClsColors[1].Unlocked, c.owned) << c.stored;
    EXPECT_EQ(wheels[1]->ClsWheels[1].Unlocked, c.owned) << c.stored;
  }
}

// Load and save each repair the first car on their own, in the field as well as in the key, so the
// player cannot end up without a car.
TEST_F(StateTest, FirstCarKeyZeroIsOwnedAgainAfterLoadOrSave) {
  store.SetInt("Car0", 0);
  cars.FncLoadData();
  EXPECT_EQ(Key("Car0"), 1);
  cars.ClsCars[0].Unlocked = false;
  cars.FncSaveData();
  EXPECT_EQ(Key("Car0"), 1);
  EXPECT_TRUE(cars.ClsCars[0].Unlocked);
}

// Key spelling matters here: ownership keys begin with "Car", stat keys with "car". Wheel sets
// count from 1 in their keys but from 0 in the list, so ClsWheels[1] of car 0 is stored as
// Car0WS2.
TEST_F(StateTest, SaveWritesStatsAndOwnershipAndLoadReadsThemBack) {
  settings.FncAwake();
  cars.CurVehicleId = 2;
  cars.ClsCars[2].Unlocked = true;
  cars.ClsCars[2].CurSpeed = 55;
  cars.ClsCars[1].CurBraking = 60;
  colors[2]->ClsColors[2].Unlocked = true;
  wheels[0]->ClsWheels[1].Unlocked = true;
  settings.ControlType = 2;
  settings.QualityLevel = 3;
  settings.SfxVolume = 0;
  settings.FncOnExit();
  EXPECT_EQ(Key("SelectedCarIndex"), 2);
  EXPECT_EQ(Key("car2Speed"), 55);
  EXPECT_EQ(Key("car1Brakes"), 60);
  EXPECT_EQ(Key("Car2Black"), 1);
  EXPECT_EQ(Key("Car0WS2"), 1);
  EXPECT_EQ(Key("ControllerType"), 2);
  EXPECT_EQ(Key("QualityLevel"), 3);
  // The fallback of -1 proves that the muted volume was really stored, since a missing key would
  // not read as 0.
  EXPECT_FLOAT_EQ(store.GetFloat("SfxVolume", -1), 0.0f);

  // A second catalogue stands for the next start of the game. Its car entries are copies, but they
  // still refer to the same paint records, which is why the load through it shows up in colors[2].
  SO_PlayerVehicles fresh;
  fresh.ClsCars = cars.ClsCars;
  // Ownership and speed are wiped so that the values checked below can only come from the store.
  for (auto& c : fresh.ClsCars) c.Unlocked = false, c.CurSpeed = 0;
  colors[2]->ClsColors[2].Unlocked = false;
  fresh.FncLoadData();
  EXPECT_EQ(fresh.CurVehicleId, 2);
  EXPECT_TRUE(fresh.ClsCars[2].Unlocked);
  EXPECT_EQ(fresh.ClsCars[2].CurSpeed, 55);
  EXPECT_TRUE(colors[2]->ClsColors[2].Unlocked);
}

// The catalogue has three cars, so 3 is the first index past the end. The selection is corrected
// during the load, which lets SelectedCar return a real entry afterwards.
TEST_F(StateTest, StoredSelectedIndexOutsideCatalogueFallsBackToFirstCar) {
  for (int bad : {3, 99, -1}) {
    store.SetInt("SelectedCarIndex", bad);
    cars.FncLoadData();
    EXPECT_EQ(cars.CurVehicleId, 0) << bad;
    ASSERT_NE(cars.SelectedCar(), nullptr);
    EXPECT_EQ(cars.SelectedCar(), &cars.ClsCars[0]);
  }
  store.SetInt("SelectedCarIndex", 1);
  cars.FncLoadData();
  EXPECT_EQ(cars.CurVehicleId, 1);
}

TEST_F(StateTest, SinglePaintCatalogueTouchesOnlyTheFirstPaintKey) {
  colors[0]->ClsColors.resize(1);
  // The odd value 7 is a marker: neither load nor save would leave it there if they went by a
  // fixed set of paints instead of the list's size.
  store.SetInt("Car0Blue", 7);
  cars.FncLoadData();
  cars.FncSaveData();
  EXPECT_EQ(Key("Car0Red"), 1);
  EXPECT_EQ(Key("Car0Blue"), 7);  // untouched
}

// A clear resets the chosen paint and wheels both in memory and in the store, but an upgrade
// already saved, here a speed of 70, keeps its key.
TEST_F(StateTest, ClearLeavesStatKeysAndResetsCurrentPaintAndWheels) {
  store.SetInt("car1Speed", 70);
  colors[1]->CurColorId = 2;
  wheels[1]->CurWheelsId = 1;
  cars.FncClearData();
  EXPECT_EQ(Key("car1Speed"), 70);
  EXPECT_EQ(colors[1]->CurColorId, 0);
  EXPECT_EQ(wheels[1]->CurWheelsId, 0);
  EXPECT_EQ(Key("SelectedColorIndex"), 0);
  EXPECT_EQ(Key("SelectedWheelIndex"), 0);
}

// Absurd values in the catalogue or the settings record stop the load with one content line
// that names the file, the field and the range, before any run can compute with them.
TEST(CatalogueContent, ValuesOutsideTheirRangeAreLoadErrors) {
  tw::test::TempDir root;
  std::filesystem::create_directories(root.path() / "Resources");
  // The where text is the path to the field inside the JSON followed by the value read. List
  // entries count from 0, so the bad MaxBraking in the second car is reported under ClsCars/1, and
  // 1e9 is printed as 1000000000.
  struct Case {
    const char* asset;
    const char* type;
    const char* fields;
    const char* where;
    const char* range;
  } cases[] = {
      {"Cars", "SO_PlayerVehicles", R"({"ClsCars": [{"MinSpeed": 2147483647}]})",
       "/fields/ClsCars/0/MinSpeed: 2147483647", "0 to 100"},
      {"Cars", "SO_PlayerVehicles", R"({"ClsCars": [{}, {"MaxBraking": -1}]})",
       "/fields/ClsCars/1/MaxBraking: -1", "0 to 100"},
      {"Cars", "SO_PlayerVehicles", R"({"ClsCars": [{"Price": 2000000000}]})",
       "/fields/ClsCars/0/Price: 2000000000", "0 to 100000000"},
      {"Cars", "SO_PlayerVehicles", R"({"CurVehicleId": -3})", "/fields/CurVehicleId: -3",
       "0 to 10000"},
      {"Paints", "SO_Colors", R"({"ClsColors": [{"Name": "Red", "Price": -5}]})",
       "/fields/ClsColors/0/Price: -5", "0 to 100000000"},
      {"Rims", "SO_Wheels", R"({"ClsWheels": [{"Name": "W", "Price": 1e9}]})",
       "/fields/ClsWheels/0/Price: 1000000000", "0 to 100000000"},
      {"Settings", "SO_MainManager", R"({"QualityLevel": 9})", "/fields/QualityLevel: 9",
       "0 to 3"},
      {"Settings", "SO_MainManager", R"({"SfxVolume": 1.5})", "/fields/SfxVolume: 1.5", "0 to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    const auto file = root.path() / "Resources" / (std::string(c.asset) + ".json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the load reads it.
    std::ofstream(file) << "{\"type\": \"" << c.type << "\", \"fields\": " << c.fields << "}";
    tw::Resources::SetRoots({root.str()});
    std::string error;
    EXPECT_EQ(tw::Resources::TryLoad<tw::Asset>(c.asset, &error), nullptr);
    // The whole line is compared, so changing the wording or a limit breaks this test. The first
    // case must end in "/fields/ClsCars/0/MinSpeed: 2147483647 is outside the allowed range 0 to
    // 100".
    EXPECT_EQ(error, file.string() + ": " + c.where + " is outside the allowed range " + c.range);
  }
  // In range, the same file loads.
  std::ofstream(root.path() / "Resources" / "Cars.json")
      << R"({"type": "SO_PlayerVehicles", "fields": {"ClsCars": [{"MinSpeed": 100, "Price": 0}]}})";
  tw::Resources::SetRoots({root.str()});
  std::string error;
  // Both ends of a range are allowed: 100 is the highest MinSpeed and 0 the lowest Price.
  auto* cars = tw::Resources::TryLoad<SO_PlayerVehicles>("Cars", &error);
  ASSERT_NE(cars, nullptr) << error;
  EXPECT_EQ(cars->ClsCars[0].MinSpeed, 100);
  // The roots are shared by the whole process, so the temporary folder is dropped before later
  // tests look up assets.
  tw::Resources::SetRoots({});
}
