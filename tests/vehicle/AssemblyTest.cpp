// The car's creation: name, wheel set, scale per level, paint, start position, defaults,
// performance values and gears from the catalogue, and the control-scheme listener.
#include <optional>

#include "VehicleTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace vehicle_test {
namespace {

using tw::Vec3;

// Puts cars into a test world, lets their creation code run, and compares the car's fields, its
// class-wide values and its child objects with what the catalogue, the store and the settings ask
// for. Tests that need special fields set them between Spawn and Step, because creation reads them
// in that step; the others take a car that has already started. Many CarController values are
// static, so they are shared between cars and carry over until creation resets them.
TW_LOCAL_COMPONENT(StopCarProbe) { t.Method("StopCar", &StopCarProbe::StopCar); }

class AssemblyTest : public VehicleTest {};

// The copy's name without its "(Clone)" suffix becomes carName, and the wheel set is looked up
// under that name, so a wrong cut would also miss the wheels.
TEST_F(AssemblyTest, CarNameComesFromTheCopyAndNamesTheWheelSet) {
  CarController* car = SpawnStarted();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->gameObject()->name(), "Comet(Clone)");
  EXPECT_EQ(CarController::carName, "Comet");

  tw::GameObject* wheels = car->selectedCarWheels.get();
  ASSERT_NE(wheels, nullptr);
  EXPECT_EQ(wheels->name(), "Comet_WS_1(Clone)");
  EXPECT_EQ(wheels->transform().parent(), &car->transform());
  // The set keeps its authored offsets relative to the car.
  EXPECT_EQ(wheels->transform().localPosition(), Vec3(0, -0.2f, 0.1f));
  EXPECT_EQ(wheels->transform().localScale(), Vec3(1.1f, 1.1f, 1.1f));

  // The order is part of the contract: entries 0 and 1 are the front wheels, 2 and 3 the back
  // ones.
  const char* spinning[] = {"RF", "LF", "RB", "LB"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(car->wheelObjs[i].get(), nullptr) << i;
    EXPECT_EQ(car->wheelObjs[i]->name(), spinning[i]);
    // Checks the root and not the parent, since a wheel may sit several levels below the car.
    EXPECT_EQ(car->wheelObjs[i]->transform().root(), &car->transform());
  }
  // The pivots are separate objects from the spinning wheels, in the same order as the first two
  // entries of wheelObjs.
  ASSERT_NE(car->frontWheels[0].get(), nullptr);
  EXPECT_EQ(car->frontWheels[0]->name(), "RFPivot");
  EXPECT_EQ(car->frontWheels[1]->name(), "LFPivot");
}

// This template has one back object, so entries 2 and 3 share it and it gets the turn of both.
TEST_F(AssemblyTest, BackAxleFillsBothBackEntriesAndSpinsTwicePerStep) {
  CarController* car = SpawnStarted({.templatePath = "Cars/Axle"});
  ASSERT_NE(car, nullptr);
  tw::GameObject* axle = car->wheelObjs[2].get();
  ASSERT_NE(axle, nullptr);
  EXPECT_EQ(axle->name(), "Back");
  EXPECT_EQ(car->wheelObjs[3].get(), axle);
  // First step: S = 2, so each wheel turns 650 × 0.02 × 0.99 = 12.87 degrees; the axle twice.
  EXPECT_NEAR(car->wheelObjs[0]->transform().localEulerAngles().x, 12.87f, 1e-3f);
  EXPECT_NEAR(axle->transform().localEulerAngles().x, 25.74f, 1e-3f);
}

struct GearCase {
  int curSpeed;
  float maxSpeed;
  float maxGear;
};

class GearCountTest : public VehicleTest, public ::testing::WithParamInterface<GearCase> {};

TEST_P(GearCountTest, SpeedUpgradeSetsMaxSpeedAndGears) {
  const GearCase c = GetParam();
  CarController* car = SpawnStarted({.curSpeed = c.curSpeed, .curHandling = 40, .curBraking = 35});
  ASSERT_NE(car, nullptr);
  EXPECT_FLOAT_EQ(CarController::maxSpeed, c.maxSpeed);
  EXPECT_EQ(car->maxGear, c.maxGear);
  EXPECT_EQ(CarController::accelerationFactor, static_cast<float>(c.curSpeed));
  // Handling and braking pass through unchanged, and the wheel and starting speeds are the same
  // for every row.
  EXPECT_EQ(car->handlingFactor, 40);
  EXPECT_EQ(car->brakesFactor, 35);
  EXPECT_EQ(car->wheelSpeed, 650);
  EXPECT_EQ(car->carSpeed, 2);
}

// The rows fit maxSpeed = 70 + 1.4 × curSpeed: 46 gives 70 + 64.4 = 134.4. Each pair straddles a
// gear limit: 45 has 3 gears and 46 has 4, 80 still has 4 and 81 has 5.
INSTANTIATE_TEST_SUITE_P(Boundaries, GearCountTest,
                         ::testing::Values(GearCase{45, 133.0f, 3}, GearCase{46, 134.4f, 4},
                                           GearCase{80, 182.0f, 4}, GearCase{81, 183.4f, 5}));

struct AttitudeCase {
  float maxBrakes, maxAcceleration, rotationY, rotationZ;  // authored
  float wantBrakes, wantAcceleration, wantY, wantZ;        // after creation
};

// The pairs are brakes with acceleration, and Y with Z. In the second row brakes are 3, so the
// acceleration of 0 counts as chosen and stays, while the untouched Y and Z still become 0.8 and
// 0.65.
TEST_F(AssemblyTest, AttitudeDefaultsApplyOnlyWhenBothOfAPairAreUnset) {
  const AttitudeCase cases[] = {
      {0, 0, 0, 0, 2.6f, 2, 0.8f, 0.65f},
      {3, 0, 0, 0, 3, 0, 0.8f, 0.65f},
      {0, 1.5f, 0.5f, 0, 0, 1.5f, 0.5f, 0},
      {0, 0, 0, 0.2f, 2.6f, 2, 0, 0.2f},
  };
  for (const AttitudeCase& c : cases) {
    CarController* car = Spawn();
    car->maxBrakesRotation = c.maxBrakes;
    car->maxAccelerationRotation = c.maxAcceleration;
    car->rotationFactorY = c.rotationY;
    car->rotationFactorZ = c.rotationZ;
    Step();
    EXPECT_EQ(car->maxBrakesRotation, c.wantBrakes);
    EXPECT_EQ(car->maxAccelerationRotation, c.wantAcceleration);
    EXPECT_EQ(car->rotationFactorY, c.wantY);
    EXPECT_EQ(car->rotationFactorZ, c.wantZ);
    world.DestroyImmediate(car->gameObject());
  }
}

TEST_F(AssemblyTest, OnlyTheCityLevelItselfScalesTheCar) {
  // "S2_City 1" starts with the city's name but keeps scale 1, so a prefix match would fail here.
  const std::pair<const char*, float> cases[] = {
      {"S2_City", 0.9f}, {"S2_City 1", 1}, {"S2_Highway", 1}};
  for (auto [scene, scale] : cases) {
    // The scene must be loaded before the car is made, since the scale is chosen during creation.
    ASSERT_TRUE(world.LoadSceneNow(scene));
    CarController* car = SpawnStarted();
    EXPECT_EQ(car->transform().localScale(), Vec3(scale, scale, scale)) << scene;
  }
}

struct PaintCase {
  // An empty optional leaves the key out of the store, which is a different case from any stored
  // text.
  std::optional<std::string> stored;  // "Car0Color"
  bool painted;
};

TEST_F(AssemblyTest, PaintReplacesOnlyMaterialsNamedAfterTheCar) {
  // Only the two-space text prevents painting; a single space does not. A stored "Blue" still
  // gives the red material, so here the text decides whether to paint, not which colour.
  const PaintCase cases[] = {{std::nullopt, true}, {"  ", false}, {" ", true}, {"Blue", true}};
  // The match is on "Comet_" anywhere in the material's name, so both the paint and the trim are
  // replaced.
  auto paint = std::make_shared<tw::Material>("Comet_Paint");
  auto trim = std::make_shared<tw::Material>("Dark_Comet_Trim");
  auto glass = std::make_shared<tw::Material>("Glass");
  auto plain = std::make_shared<tw::Material>("Comet");  // no "_" after the name
  for (const PaintCase& c : cases) {
    prefs.DeleteAll();
    if (c.stored) prefs.SetString("Car0Color", *c.stored);
    CarController* car = Spawn();
    auto* renderer = Child(car, "carBody/body")->GetComponent<tw::MeshRenderer>();
    renderer->materials = {paint.get(), glass.get(), trim.get(), plain.get()};
    Step();
    const auto& m = renderer->materials;
    ASSERT_EQ(m.size(), 4u);
    tw::Material* red = redPaint.get();
    EXPECT_EQ(m[0].get(), c.painted ? red : paint.get()) << c.stored.value_or("(absent)");
    EXPECT_EQ(m[1].get(), glass.get());
    EXPECT_EQ(m[2].get(), c.painted ? red : trim.get());
    EXPECT_EQ(m[3].get(), plain.get());
    world.DestroyImmediate(car->gameObject());
  }
}

TEST_F(AssemblyTest, RepaintUsesTheCurrentColourOnTheVisibleBody) {
  CarController* car = SpawnStarted();
  auto paint = std::make_shared<tw::Material>("Comet_Paint");
  auto glass = std::make_shared<tw::Material>("Glass");
  auto blue = std::make_shared<tw::Material>("Blue_Paint");
  auto* renderer = Child(car, "carBody/body")->GetComponent<tw::MeshRenderer>();
  // Set after the car has started, so the paint applied at creation does not touch these
  // materials.
  renderer->materials = {paint.get(), glass.get()};
  ClassColors c;
  c.Name = "Blue";
  c.AssociatedMaterial = blue.get();
  colors.ClsColors.push_back(c);
  // The colour just added must be the second in the list for index 1 to select it.
  colors.CurColorId = 1;
  // Called by name through the type registry, so the test also fails if the method is not
  // registered there.
  ASSERT_TRUE(tw::TypeRegistry::Call(car, "ApplySelectedMaterialToBody"));
  EXPECT_EQ(renderer->materials[0].get(), blue.get());
  EXPECT_EQ(renderer->materials[1].get(), glass.get());
  // A colour index outside the list is reported and paints nothing.
  renderer->materials = {paint.get()};
  colors.CurColorId = 7;
  car->ApplySelectedMaterialToBody();
  EXPECT_EQ(renderer->materials[0].get(), paint.get());
}

TEST_F(AssemblyTest, CreationPlacesTheCarAndResetsTheRun) {
  // The start coordinates are inputs to creation; the crash flag and the overtake count are
  // leftovers of an earlier run that creation must clear.
  CarController::xStart = 1.5f;
  CarController::yStart = 0.75f;
  CarController::hasCrashed = true;
  CarController::overtakesCounter = 4;
  CarController* car = Spawn();
  SetSkidMark(car, "SkidL", true);
  Child(car, "Nitro")->SetActive(true);
  // The second pair of skid marks is assigned by hand before creation, which must then switch off
  // all four.
  car->leftSkidMark2 = Child(car, "SkidL2");
  car->rightSkidMark2 = Child(car, "SkidR2");
  SetSkidMark(car, "SkidL2", true);
  car->OnStart();  // the creation step alone, without a physics step after it

  // x and y come from xStart and yStart, while z is 10 whatever they hold.
  EXPECT_EQ(car->transform().position(), Vec3(1.5f, 0.75f, 10));
  EXPECT_EQ(CarController::distanceToZeroOnZ, 10);
  EXPECT_EQ(CarController::thisPosition, Vec3(1.5f, 0.75f, 10));
  EXPECT_FALSE(CarController::hasCrashed);
  EXPECT_EQ(CarController::overtakesCounter, 0);
  EXPECT_EQ(CarController::overtakesScoreBonus, 100);
  EXPECT_EQ(CarController::actualSpeed, 2);
  EXPECT_FALSE(Child(car, "Nitro")->activeSelf());
  for (const char* mark : {"SkidL", "SkidR", "SkidL2", "SkidR2"})
    EXPECT_FALSE(Child(car, mark)->GetComponent<tw::TrailRenderer>()->emitting) << mark;
}

// There is no Step here: both values must already be in place when Spawn returns. The 1.7 is just
// a value that differs from the expected 0.5.
TEST_F(AssemblyTest, EnablingSetsTheSpeedFactorAndTakesTheSettingsScheme) {
  settings.ControlType = 2;
  CarController::isDoubleSpeed = 1.7f;
  CarController* car = Spawn();
  EXPECT_EQ(CarController::isDoubleSpeed, 0.5f);
  EXPECT_EQ(car->ControlType, ControlTypes::Steering);
}

// The settings hold a single listener, so a car that stays alive keeps its last scheme once a
// newer car has registered. Schemes 0, 1 and 2 are Accelerometer, Buttons and Steering.
TEST_F(AssemblyTest, ControlSchemeChangeReachesTheLiveCarOnly) {
  CarController* first = SpawnStarted();
  settings.FncChangeControls(1);
  EXPECT_EQ(first->ControlType, ControlTypes::Buttons);

  // A new car takes the listener over; the old one no longer hears changes.
  CarController* second = SpawnStarted();
  settings.FncChangeControls(0);
  EXPECT_EQ(second->ControlType, ControlTypes::Accelerometer);
  EXPECT_EQ(first->ControlType, ControlTypes::Buttons);

  // Once the listening car is gone a change reaches nobody and breaks nothing.
  world.DestroyImmediate(second->gameObject());
  // Scheme 2 would show as Steering, so the first car staying on Buttons proves that it was not
  // called; the settings still record the change.
  settings.FncChangeControls(2);
  EXPECT_EQ(first->ControlType, ControlTypes::Buttons);
  EXPECT_EQ(settings.ControlType, 2);
}

TEST_F(AssemblyTest, MissingWheelSetIsReportedAndTheRestOfTheSetUpStillRuns) {
  std::vector<std::string> errors;
  tw::Log::SetSink([&](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) errors.emplace_back(line);
  });
  CarController* car = SpawnStarted({.templatePath = "Cars/Lonely"});
  // The sink refers to the local error list, so it is removed before the ASSERT lines, which can
  // leave the test early.
  tw::Log::SetSink({});
  ASSERT_NE(car, nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("WheelSets/Lonely/Lonely_WS_1"), std::string::npos) << errors[0];
  EXPECT_EQ(car->selectedCarWheels.get(), nullptr);
  EXPECT_EQ(car->carSpeed, 2);
  // Speed and gears are still set up, so the missing wheels did not end creation early.
  EXPECT_EQ(car->maxGear, 3);
  const float z = car->transform().position().z;
  Step(10);  // drives without wheels
  EXPECT_GT(car->transform().position().z, z);
}

// "Tiny" has 4 characters and "(Clone)" has 7, so there is no suffix to cut. The car is built by
// hand because a copy would carry the suffix.
TEST_F(AssemblyTest, ANameTooShortForTheCopySuffixIsUsedWhole) {
  std::vector<std::string> errors;
  tw::Log::SetSink([&](tw::LogLevel level, std::string_view line) {
    if (level == tw::LogLevel::Error) errors.emplace_back(line);
  });
  tw::GameObject* o = world.CreateObject("Tiny");
  o->AddComponent<tw::Rigidbody>()->useGravity = false;
  o->AddComponent<CarController>();
  // The catalogue must be filled before the step in which creation reads it.
  Catalogue({});
  Step();
  tw::Log::SetSink({});
  EXPECT_EQ(CarController::carName, "Tiny");
  ASSERT_EQ(errors.size(), 2u);  // the name, then the wheel set it names
  EXPECT_NE(errors[0].find("too short"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace vehicle_test
