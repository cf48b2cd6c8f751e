// The longitudinal model: engine revolutions rows, gear bands and their strict edges, the shift
// pause, the accelerator/brake order within a step, brake decrements, the combo timer, the speed
// text and whole drives that settle where the gear ladder says.
#include <cmath>

#include "VehicleTestSupport.h"
#include "platform/core/NumberFormat.h"
#include "shared/UiGamePlayState.h"

namespace vehicle_test {
namespace {

enum class Pedals { Accelerator, None, Brake };

void Press(Pedals p) {
  AccelerationIndicator::isAccelerating = p == Pedals::Accelerator;
  shared::UiGamePlay.IsBrakesOn = p == Pedals::Brake;
}

// ---- engine revolutions: one step from a given state, expected values worked out by hand
// (dt 0.02: a rate of 6Δt is a lerp factor of 0.12).
struct RevCase {
  const char* name;
  Pedals pedals;
  int curSpeed;  // F: 30 → 3 gears, 60 → 4, 90 → 5
  float gear;
  float speed;  // S the rows read (for braking the speed factor is S / 4, so step 6 gives S)
  float rpm;
  float expected;
};

class RevTest : public VehicleTest, public ::testing::WithParamInterface<RevCase> {};

TEST_P(RevTest, RowMovesTheRevolutionsTowardItsTarget) {
  const RevCase c = GetParam();
  SpawnStarted({.curSpeed = c.curSpeed});
  Press(c.pedals);
  StartFrom(c.speed, c.speed / 4);
  CarController::currentGear = c.gear;
  CarController::RPM = c.rpm;
  Step();
  EXPECT_NEAR(CarController::RPM, c.expected, 0.01f);
  EXPECT_EQ(CarController::currentGear, c.gear);  // every speed lies inside its gear's band
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RevTest,
    ::testing::Values(
        // 3000 − 20·5 + 400·4 − 1000 = 3500; 2000 + 1500 × 0.12
        RevCase{"Accel3g1", Pedals::Accelerator, 30, 1, 4, 2000, 2180},
        // 2400 − 23·5 + 420·8 − 2200 = 3445; 3000 + 445 × 0.12
        RevCase{"Accel3g2", Pedals::Accelerator, 30, 2, 8, 3000, 3053.4f},
        // 2400 − 55·10 + 490·14 − 5000 = 3710; 5000 − 1290 × 0.12; floor 2000 + 100G
        RevCase{"Accel4g4", Pedals::Accelerator, 60, 4, 14, 5000, 4845.2f},
        // target 2800 → 336, raised to the floor 2100
        RevCase{"Accel5gFloor", Pedals::Accelerator, 90, 1, 2, 0, 2100},
        // 7500 − 3600 × 0.12 = 7068, held at the cap 7000
        RevCase{"Accel3gCap", Pedals::Accelerator, 30, 1, 5, 7500, 7000},
        // constant 2500 at rate Δt: 4000 − 1500 × 0.02
        RevCase{"Coast3g3", Pedals::None, 30, 3, 11, 4000, 3970},
        // 2400 − 25·10 + 450·8 − 2900 = 2850; 3000 − 150 × 0.12
        RevCase{"Coast4g2", Pedals::None, 60, 2, 8, 3000, 2982},
        // 4290 held at the 4-gear coasting cap 4000
        RevCase{"Coast4gCap", Pedals::None, 60, 1, 5, 4500, 4000},
        // constant 3800 at rate Δt: 3000 + 800 × 0.02
        RevCase{"Coast5g5", Pedals::None, 90, 5, 19.5f, 3000, 3016},
        // 2400 − 25·5 + 500·8 − 2900 = 3375; 3000 + 375 × 0.12
        RevCase{"Brake3g2", Pedals::Brake, 30, 2, 8, 3000, 3045},
        // rate 4Δt: 2400 − 350 + 5400 − 4350 = 3100; 3500 − 400 × 0.08
        RevCase{"Brake4g3", Pedals::Brake, 60, 3, 12, 3500, 3468},
        // the 5-gear braking floor of gear 1 is 2100 + 120G = 2220
        RevCase{"Brake5g1Floor", Pedals::Brake, 90, 1, 2.2f, 2000, 2220},
        // constant 3400 at rate Δt: 4000 − 600 × 0.02
        RevCase{"Brake4g4", Pedals::Brake, 60, 4, 14.4f, 4000, 3988}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, AGearWithoutARowLeavesTheRevolutions) {
  SpawnStarted();  // 3 gears
  Press(Pedals::None);
  StartFrom(2, 0.5f);
  CarController::currentGear = 4;
  CarController::RPM = 1234;
  Step();
  EXPECT_EQ(CarController::RPM, 1234);
  EXPECT_EQ(CarController::currentGear, 1);  // the coasting gear follows the speed
}

// ---- gear bands: strict edges, the top of the ladder and the 4-gear coasting quirk.
enum class At { Below, On, Above };

float Edge(float divisor, At at) {
  const float e = CarController::maxSpeed / divisor;
  if (at == At::Below) return std::nextafter(e, 0.0f);
  if (at == At::Above) return std::nextafter(e, 1000.0f);
  return e;
}

struct BandCase {
  const char* name;
  Pedals pedals;
  int curSpeed;
  float gear;
  float divisor;
  At at;
  float wantGear;
  float wantSpeedFactor;  // from 1 (accelerating: after the drag of Δt / 15); < 0: not checked
  int pauseGear;          // the shift pause that must be running, 0 for none
};

class BandTest : public VehicleTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, GearFollowsTheBandsStrictly) {
  const BandCase c = GetParam();
  CarController* car = SpawnStarted({.curSpeed = c.curSpeed});
  Press(c.pedals);
  const float speed = Edge(c.divisor, c.at);
  // Braking reads the speed of step 6, which the speed factor S / 4 gives back exactly.
  StartFrom(speed, c.pedals == Pedals::Brake ? speed / 4 : 1.0f);
  CarController::currentGear = c.gear;
  Step();
  EXPECT_EQ(CarController::currentGear, c.wantGear);
  if (c.wantSpeedFactor >= 0) {
    EXPECT_NEAR(CarController::isDoubleSpeed, c.wantSpeedFactor, 1e-6f);
  }
  for (int g = 2; g <= 5; ++g) {
    const float pause = g == 2   ? car->shiftGearPause2
                        : g == 3 ? car->shiftGearPause3
                        : g == 4 ? car->shiftGearPause4
                                 : car->shiftGearPause5;
    if (g == c.pauseGear) {
      EXPECT_FLOAT_EQ(pause, kDt) << g;
    } else {
      EXPECT_EQ(pause, 0) << g;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BandTest,
    ::testing::Values(
        // 3 gears (F 30, M 112): below M/18 gear 1 gains F/9500 + 0.0025
        BandCase{"Below18", Pedals::Accelerator, 30, 1, 18, At::Below, 1, 1.00432456f, 0},
        BandCase{"On18", Pedals::Accelerator, 30, 1, 18, At::On, 1, 0.99866664f, 0},
        BandCase{"Above18PausesFromGear1", Pedals::Accelerator, 30, 1, 18, At::Above, 1,
                 0.99866664f, 2},
        BandCase{"Above18InGear2Gains", Pedals::Accelerator, 30, 2, 18, At::Above, 2, 1.00266671f,
                 0},
        BandCase{"On10_9", Pedals::Accelerator, 30, 2, 10.9f, At::On, 2, 0.99866664f, 0},
        BandCase{"OnTop3", Pedals::Accelerator, 30, 3, 9.9f, At::On, 3, 0.99866664f, 0},
        BandCase{"AboveTop3", Pedals::Accelerator, 30, 3, 9.9f, At::Above, 3, 0.99866664f, 0},
        // 5 gears (F 81, M 183.4)
        BandCase{"On27", Pedals::Accelerator, 81, 1, 27, At::On, 1, 0.99866664f, 0},
        BandCase{"Below27", Pedals::Accelerator, 81, 1, 27, At::Below, 1, 1.00999165f, 0},
        BandCase{"Above10_3PausesInto5", Pedals::Accelerator, 81, 4, 10.3f, At::Above, 4,
                 0.99866664f, 5},
        // 4 gears (F 60, M 154): accelerating uses M/14.5, so M/15.5 is gear 2's band
        BandCase{"Accel4gAt15_5IsGear2", Pedals::Accelerator, 60, 2, 15.5f, At::On, 2, 1.0046f, 0},
        BandCase{"Coast4gAt15_5Keeps3", Pedals::None, 60, 3, 15.5f, At::On, 3, -1, 0},
        BandCase{"Coast4gAt15_5Keeps1", Pedals::None, 60, 1, 15.5f, At::On, 1, -1, 0},
        BandCase{"Coast4gAt17Is2", Pedals::None, 60, 3, 17, At::On, 2, -1, 0},
        BandCase{"Coast4gOn16_5Keeps3", Pedals::None, 60, 3, 16.5f, At::On, 3, -1, 0},
        BandCase{"Coast4gJustOver16_5Keeps3", Pedals::None, 60, 3, 16.5f, At::Above, 3, -1, 0},
        BandCase{"Coast4gJustUnder16_5Is2", Pedals::None, 60, 3, 16.5f, At::Below, 2, -1, 0},
        BandCase{"Coast4gOn14_5Keeps2", Pedals::None, 60, 2, 14.5f, At::On, 2, -1, 0},
        BandCase{"Coast4gJustOver14_5Is3", Pedals::None, 60, 2, 14.5f, At::Above, 3, -1, 0},
        BandCase{"Coast3gAt12Is2", Pedals::None, 30, 3, 12, At::On, 2, -1, 0},
        BandCase{"Coast5gOnTopKeeps5", Pedals::None, 81, 5, 9.9f, At::On, 5, -1, 0},
        BandCase{"Coast5gBelow27Is1", Pedals::None, 81, 3, 27, At::Below, 1, -1, 0},
        // braking uses the table as given: M/15.5 is gear 2 for a 4-gear car
        BandCase{"Brake4gAt15_5Is2", Pedals::Brake, 60, 3, 15.5f, At::On, 2, -1, 0},
        BandCase{"Brake4gOn14_5Keeps3", Pedals::Brake, 60, 3, 14.5f, At::On, 3, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the shift pause of 4- and 5-gear cars.
TEST_F(VehicleTest, ShiftPauseIntoGear2RaisesRevolutionsSpinsTheWheelsAndShowsNitrous) {
  CarController* car = SpawnStarted({.curSpeed = 60});  // 4 gears, M 154
  Press(Pedals::Accelerator);
  const float speed = CarController::maxSpeed / 23.4f + 0.2f;  // stays in the band for the pause
  StartFrom(speed, speed / 4);
  CarController::currentGear = 1;
  CarController::RPM = 3000;
  tw::GameObject* nitro = Child(car, "Nitro");
  Step();
  // Revolutions first (gear-1 row), then the pause adds 30 + (60 − 50) × 0.5 = 35.
  const float afterFirst = CarController::RPM;
  EXPECT_TRUE(nitro->activeSelf());
  EXPECT_TRUE(car->playedShiftGearSound2);
  EXPECT_FLOAT_EQ(car->shiftSkidMarkCounter, 2 * kDt);
  Step();
  // During the pause a 4-gear car's revolutions only take the pause additions.
  EXPECT_FLOAT_EQ(CarController::RPM, afterFirst + 35);
  EXPECT_FLOAT_EQ(car->shiftSkidMarkCounter, 4 * kDt);
  EXPECT_EQ(CarController::currentGear, 1);

  int steps = 2;
  while (CarController::currentGear == 1 && steps < 50) {
    Step();
    ++steps;
  }
  // 0.2 s of pause, then the completion: gear 2, timers and sound flag cleared, nitrous hidden.
  EXPECT_GE(steps, 11);
  EXPECT_LE(steps, 12);
  EXPECT_EQ(CarController::currentGear, 2);
  EXPECT_EQ(car->shiftGearPause2, 0);
  EXPECT_FALSE(car->playedShiftGearSound2);
  EXPECT_EQ(car->shiftSkidMarkCounter, 0);
  EXPECT_FALSE(nitro->activeSelf());
}

TEST_F(VehicleTest, FiveGearCarAddsRevolutionsInTheFirstTwoPauses) {
  CarController* car = SpawnStarted({.curSpeed = 90});  // 5 gears, M 196
  Press(Pedals::Accelerator);
  const float speed = CarController::maxSpeed / 16.8f + 0.05f;  // gear 3's band
  StartFrom(speed, speed / 4);
  CarController::currentGear = 2;
  CarController::RPM = 3000;
  car->shiftGearPause2 = 0.1f;  // both early pauses above 0: the revolutions are held
  car->shiftGearPause3 = kDt;
  Step();
  EXPECT_FLOAT_EQ(car->shiftGearPause3, 2 * kDt);
  // held row, plus 40 + (90 − 80) × 0.5 = 45
  EXPECT_FLOAT_EQ(CarController::RPM, 3045);
  EXPECT_TRUE(car->playedShiftGearSound3);
  EXPECT_EQ(car->shiftSkidMarkCounter, 0);  // only the 1-to-2 shift spins the wheels
}

TEST_F(VehicleTest, ThreeGearCarHasNoPauseExtras) {
  CarController* car = SpawnStarted({.curSpeed = 30});
  Press(Pedals::Accelerator);
  const float speed = CarController::maxSpeed / 18 + 0.05f;
  StartFrom(speed, speed / 4);
  Child(car, "Nitro")->SetActive(false);
  Step();
  EXPECT_GT(car->shiftGearPause2, 0);
  EXPECT_FALSE(Child(car, "Nitro")->activeSelf());
  EXPECT_EQ(car->shiftSkidMarkCounter, 0);
}

// ---- order within a step and the brake decrements.
TEST_F(VehicleTest, AcceleratorThenBrakeBothRunInOneStep) {
  SpawnStarted({.curSpeed = 30, .curBraking = 50});
  AccelerationIndicator::isAccelerating = true;
  shared::UiGamePlay.IsBrakesOn = true;
  StartFrom(4, 1);
  Step();
  // drag 1 − 0.02/15, gear 1 gain 30/9500 + 0.0025 → 1.0043246; S = 4.0173; then the brake
  // between 2.4 and 6 takes 0.02 × 50 / 22.
  EXPECT_NEAR(CarController::isDoubleSpeed, 0.95887f, 1e-5f);
  EXPECT_NEAR(CarController::actualSpeed, 4.0172982f, 1e-5f);
}

TEST_F(VehicleTest, BrakeDecrementFollowsTheSpeedBands) {
  SpawnStarted({.curSpeed = 30, .curBraking = 26});
  struct Case {
    float speedFactor;  // S = 4 × this
    float decrement;
  };
  const Case cases[] = {
      {1.5f, 0},            // S 6 exactly: none
      {1.5025f, 0.04f},     // S 6.01: Δt × 26 / 13
      {1.0f, 0.0236363f},   // S 4: / 22
      {0.6f, 0},            // S 2.4 exactly: none
      {0.55f, 0.0136842f},  // S 2.2: / 38
      {0.5f, 0},            // S 2: none
  };
  shared::UiGamePlay.IsBrakesOn = true;
  for (const Case& c : cases) {
    StartFrom(4 * c.speedFactor, c.speedFactor);
    Step();
    EXPECT_NEAR(CarController::isDoubleSpeed, c.speedFactor - c.decrement, 1e-6f) << c.speedFactor;
  }
}

TEST_F(VehicleTest, BrakeDoesNothingToASpeedFactorOfZero) {
  SpawnStarted();
  shared::UiGamePlay.IsBrakesOn = true;
  StartFrom(0, 0);
  CarController::RPM = 1500;
  Step();
  EXPECT_EQ(CarController::isDoubleSpeed, 0);
  EXPECT_EQ(CarController::RPM, 1500);  // no coasting (brake on) and no braking update
}

// ---- whole drives.
TEST_F(VehicleTest, ThreeGearCarClimbsTheLadderAndSettlesAtTheTop) {
  CarController* car = SpawnStarted({.curSpeed = 30});  // M 112
  const float M = CarController::maxSpeed;
  Press(Pedals::Accelerator);
  int soundFlags2 = 0, soundFlags3 = 0, pauseSteps2 = 0;
  bool was2 = false, was3 = false;
  float firstShiftSpeed = 0;
  for (int i = 0; i < 3000; ++i) {
    const float pauseBefore = car->shiftGearPause2;
    const float speedBefore = CarController::actualSpeed;
    Step();
    // The pause runs only in the lower gear's top band; drag may drop the car back below the
    // edge meanwhile, and the pause then resumes where it stood.
    if (car->shiftGearPause2 > pauseBefore) {
      ++pauseSteps2;
      EXPECT_GT(speedBefore, M / 18) << i;
      if (firstShiftSpeed == 0) firstShiftSpeed = speedBefore;
    }
    soundFlags2 += car->playedShiftGearSound2 && !was2;
    soundFlags3 += car->playedShiftGearSound3 && !was3;
    was2 = car->playedShiftGearSound2;
    was3 = car->playedShiftGearSound3;
  }
  EXPECT_NEAR(firstShiftSpeed, 6.22f, 0.02f);
  EXPECT_EQ(soundFlags2, 1);  // one shift sound per up-shift
  EXPECT_EQ(soundFlags3, 1);
  EXPECT_GE(pauseSteps2, 10);
  EXPECT_LE(pauseSteps2, 11);
  EXPECT_EQ(CarController::currentGear, 3);
  // Above M / 9.9 only the drag acts: the speed hovers at 11.31 and shows 113.
  EXPECT_NEAR(CarController::actualSpeed, M / 9.9f, 0.01f);
  EXPECT_EQ(CarController::testDisplay, "113");
}

TEST_F(VehicleTest, CoastingAndBrakingSlowToTwoAndNoFurther) {
  // The last decrement may take the speed a little under 2: one coasting step (0.004) or one
  // braking step below 2.4 (4 × 0.02 × 50 / 38 = 0.105).
  for (auto [p, under] : {std::pair{Pedals::None, 0.0041f}, {Pedals::Brake, 0.106f}}) {
    CarController* car = SpawnStarted();
    Press(p);
    StartFrom(11, 2.75f);
    Frames(60);
    const float settled = CarController::actualSpeed;
    EXPECT_LE(settled, 2.0f);
    EXPECT_GT(settled, 2.0f - under);
    Frames(5);
    EXPECT_EQ(CarController::actualSpeed, settled);  // it never comes to rest by itself
    if (p == Pedals::None) {
      EXPECT_EQ(CarController::testDisplay, "20");
    }
    world.DestroyImmediate(car->gameObject());
  }
}

// ---- the speed text and per-step shared values.
TEST_F(VehicleTest, SpeedTextRoundsHalvesToEven) {
  SpawnStarted();
  Press(Pedals::None);
  const std::pair<float, const char*> cases[] = {
      {0.0625f, "2"},    // 10 S = 2.5
      {0.0875f, "4"},    // 3.5
      {3.0625f, "122"},  // 122.5
      {3.1875f, "128"},  // 127.5
      {0.1f, "4"},       // 4
      {0, "0"},
  };
  for (auto [speedFactor, text] : cases) {
    StartFrom(0, speedFactor);  // a previous speed of 0: no coasting decrement this step
    Step();
    EXPECT_EQ(CarController::testDisplay, text) << speedFactor;
  }
}

TEST_F(VehicleTest, ComboTimerRunsDownThenClearsTheCombo) {
  SpawnStarted();
  CarController::overtakesCounter = 3;
  CarController::overtakesScoreBonus = 300;
  CarController::resetOvertakesCounter = 0.05f;
  Step(3);  // 0.05 → 0.03 → 0.01 → −0.01
  EXPECT_EQ(CarController::overtakesCounter, 3);
  EXPECT_NEAR(CarController::resetOvertakesCounter, -0.01f, 1e-6f);
  Step();
  EXPECT_EQ(CarController::overtakesCounter, 0);
  EXPECT_EQ(CarController::overtakesScoreBonus, 100);
}

TEST_F(VehicleTest, ForwardVelocityAndPlayerVelocityFollowTheSpeedFactor) {
  CarController* car = SpawnStarted();
  Press(Pedals::None);
  StartFrom(0, 1.5f);
  Step();
  // carSpeed 2 × 0.3 × 1.5 × turnSpeed 10
  EXPECT_FLOAT_EQ(Body(car)->velocity().z, 9);
  Step();
  EXPECT_FLOAT_EQ(CarController::playerVelocity.z, 9);  // read at the start of the step
  // thisPosition is where the step left the car, before the physics world moved it.
  EXPECT_NEAR(car->transform().position().z - CarController::thisPosition.z,
              Body(car)->velocity().z * kDt, 1e-4f);
}

}  // namespace
}  // namespace vehicle_test
