// The lateral half of the step: steering gain and input per control scheme, the lateral bound,
// the lane bounds with their one-per-contact bump, handheld steering, body attitude, wheels and
// skid marks.
#include "VehicleTestSupport.h"
#include "platform/input/InputEvent.h"
#include "shared/UiGamePlayState.h"

namespace vehicle_test {
namespace {

using tw::Vec3;

class SteeringTest : public VehicleTest {
 protected:
  void Axis(float value) { input->SetVirtualAxis("Horizontal", this, value); }
  void Tilt(float x) {
    tw::InputEvent e;
    e.type = tw::InputEvent::Type::Acceleration;
    e.acceleration = {x, 0, -1};
    input->Inject(e);
  }
  static void SwitchAll(CarController* car, bool on) {
    for (const char* m : {"SkidL", "SkidR", "SkidL2", "SkidR2"}) SetSkidMark(car, m, on);
  }
  static void SwitchAllExpect(CarController* car, bool on) {
    for (const char* m : {"SkidL", "SkidR", "SkidL2", "SkidR2"})
      EXPECT_EQ(SkidMarkOn(car, m), on) << m;
  }
  // One step at speed 4 × speedFactor, from a previous speed of 0 (no coasting decrement).
  void StepAt(float speedFactor) {
    StartFrom(0, speedFactor);
    Step();
  }
};

TEST_F(SteeringTest, GainFollowsTheSpeedAndKeepsItOnTheEdges) {
  SpawnStarted();
  const std::pair<float, float> cases[] = {
      {4.9f, 1}, {5, -1},        {6, 1.02f}, {7, -1},     {8, 1.04f}, {9, -1},     {10, 1.06f},
      {12, -1},  {12.5f, 1.11f}, {13, -1},   {14, 1.14f}, {15, -1},   {16, 1.18f},
  };
  for (auto [speed, gain] : cases) {
    CarController* car = world.FindObjectOfType<CarController>();
    car->moveHorizontalBoost = 9;  // a value the table never gives
    StepAt(speed / 4);
    EXPECT_EQ(car->moveHorizontalBoost, gain < 0 ? 9 : gain) << speed;
  }
}

TEST_F(SteeringTest, ButtonInputIsScaledByTheStepAndBoundBySpeedAndHandling) {
  struct Case {
    int handling;
    float want;
  };
  // Axis 1 at S = 3: clamp(2.25, −0.75, 0.75) × 1 = 0.75; × smoothSpeed × Δt × 9 = 0.135.
  // The bound at Vz 4.5: (4.5 − 1.99) / (250 − 0.4 h) + 0.075: 0.08504 for h 0, 0.326 for h 600.
  for (Case c : {Case{600, 0.135f}, Case{0, 0.08504f}}) {
    CarController* car = SpawnStarted({.curHandling = c.handling});
    car->ControlType = ControlTypes::Buttons;
    Axis(1);
    StepAt(0.75f);  // sets the forward velocity the bound reads
    StepAt(0.75f);
    EXPECT_FLOAT_EQ(car->xAccelerationInput, 0.75f);
    EXPECT_NEAR(car->moveHorizontal, c.want, 1e-5f) << c.handling;
    EXPECT_NEAR(Body(car)->velocity().x, c.want * 10, 1e-4f);  // × turnSpeed
    EXPECT_EQ(CarController::acceleratia, car->moveHorizontal);
    world.DestroyImmediate(car->gameObject());
  }
}

TEST_F(SteeringTest, TiltSteeringSmoothsByHandlingAndSkipsTheQuarterValues) {
  ASSERT_EQ(0.22727273f * 1.1f, 0.25f);  // a tilt that gives exactly 0.25
  struct Case {
    float tilt;
    int handling;
    float want;  // from moveHorizontal 0.03
  };
  const Case cases[] = {
      {0.22727273f, 0, 0.03f},   // 0.25: unchanged
      {-0.22727273f, 0, 0.03f},  // −0.25: unchanged
      {0, 0, 0.03f},             // 0: unchanged
      {0.2f, 0, 0.0566f},        // 0.22: lerp by 0.02 × 7
      {0.2f, 60, 0.0642f},       // lerp by 0.02 × (60 / 30 + 7)
      {-1, 60, -0.0654f},        // clamped to −0.5: 0.03 − 0.53 × 0.18
  };
  for (const Case& c : cases) {
    CarController* car = SpawnStarted({.curHandling = c.handling});
    car->ControlType = ControlTypes::Accelerometer;
    Tilt(c.tilt);
    StepAt(0.75f);
    car->moveHorizontal = 0.03f;
    StepAt(0.75f);
    EXPECT_NEAR(car->moveHorizontal, c.want, 1e-5f) << c.tilt << " h" << c.handling;
    world.DestroyImmediate(car->gameObject());
  }
}

TEST_F(SteeringTest, LaneBoundBumpsOncePerContact) {
  CarController* car = SpawnStarted();
  CarController::xLimitRight = 1;
  auto place = [&](float x) {
    const Vec3 p = Body(car)->position();
    Body(car)->SetPosition({x, p.y, p.z});
  };
  place(1.5f);
  StepAt(2);
  EXPECT_EQ(car->transform().position().x, 1);  // held on the bound
  EXPECT_FLOAT_EQ(CarController::isDoubleSpeed, 1.6f);
  EXPECT_TRUE(car->reducedSpeed);
  StepAt(2);  // still on the bound: no second bump
  EXPECT_EQ(CarController::isDoubleSpeed, 2);
  place(0);
  StepAt(2);  // leaving re-arms it
  EXPECT_FALSE(car->reducedSpeed);
  place(1.5f);
  StepAt(2);
  EXPECT_FLOAT_EQ(CarController::isDoubleSpeed, 1.6f);
  // At 0.9 or slower a bump sets the factor to 0.5.
  place(0);
  StepAt(0.8f);
  place(1.5f);
  StepAt(0.8f);
  EXPECT_EQ(CarController::isDoubleSpeed, 0.5f);
}

TEST_F(SteeringTest, LeftBoundTooAndTheSteeringValueReturnsToZeroThere) {
  CarController* car = SpawnStarted();
  CarController::xLimitLeft = -1;
  Body(car)->SetPosition({-3, 0.5f, 10});
  car->rotationFromAcc = 0.1f;
  StepAt(2);
  EXPECT_EQ(car->transform().position().x, -1);
  EXPECT_TRUE(car->reducedSpeed);
  EXPECT_NEAR(car->rotationFromAcc, 0.06f, 1e-6f);  // lerp toward 0 by 20Δt
}

TEST_F(SteeringTest, HandheldSteeringValueFollowsTheInputNotTheVelocity) {
  for (bool handheld : {false, true}) {
    input->SetHandheld(handheld);
    CarController* car = SpawnStarted({.curHandling = 600});
    car->ControlType = ControlTypes::Buttons;
    Axis(1);
    StepAt(0.75f);
    StepAt(0.75f);
    // Handheld: lerp(0.03, clamp(1.35, −0.3, 0.3) × 1, 5Δt) from the first step's 0.03.
    EXPECT_NEAR(car->rotationFromAcc, handheld ? 0.057f : 0.135f, 1e-5f) << handheld;
    world.DestroyImmediate(car->gameObject());
  }
}

TEST_F(SteeringTest, HandheldBoundContactStillBumpsOnce) {
  input->SetHandheld(true);
  CarController* car = SpawnStarted();
  CarController::xLimitRight = 1;
  Body(car)->SetPosition({2, 0.5f, 10});
  car->rotationFromAcc = 0.1f;
  StepAt(2);
  EXPECT_FLOAT_EQ(CarController::isDoubleSpeed, 1.6f);
  EXPECT_NEAR(car->rotationFromAcc, 0.06f, 1e-6f);
  StepAt(2);
  EXPECT_EQ(CarController::isDoubleSpeed, 2);
}

TEST_F(SteeringTest, SteeringTurnsTheBodyAndRollsTheVisibleBody) {
  CarController* car = SpawnStarted({.curHandling = 600});
  car->ControlType = ControlTypes::Buttons;
  Axis(1);
  StepAt(0.75f);
  StepAt(0.75f);
  // r = 0.135 × 30 = 4.05: body yaw r × 0.8, roll r × 0.7 × 0.65; the visible body rolls r × 0.65.
  const Vec3 e = car->transform().eulerAngles();
  EXPECT_NEAR(e.y, 3.24f, 1e-3f);
  EXPECT_NEAR(e.z, 1.84275f, 1e-3f);
  const Vec3 b = car->carBody->transform().eulerAngles();
  EXPECT_NEAR(b.x, 0, 1e-3f);
  EXPECT_NEAR(b.y, 3.24f, 1e-3f);
  EXPECT_NEAR(b.z, 2.6325f, 1e-3f);
}

TEST_F(SteeringTest, BrakingPitchesTheNoseDownAndReleasingLevelsIt) {
  CarController* car = SpawnStarted();
  shared::UiGamePlay.IsBrakesOn = true;
  for (int i = 1; i <= 8; ++i) {
    StepAt(2);
    // +22Δt a step until the authored-default 2.6 is passed
    const float want = std::min(i, 6) * 0.44f;
    EXPECT_NEAR(car->brakeRotationCounter, want, 1e-4f) << i;
    EXPECT_NEAR(car->carBody->transform().eulerAngles().x, want, 1e-3f) << i;
  }
  shared::UiGamePlay.IsBrakesOn = false;
  float pitch = car->brakeRotationCounter;
  for (int i = 0; i < 3; ++i) {
    StepAt(2);
    pitch *= 1 - 12 * kDt;
    EXPECT_NEAR(car->brakeRotationCounter, pitch, 1e-4f);
    EXPECT_NEAR(car->carBody->transform().eulerAngles().x, pitch, 1e-3f);
  }
}

TEST_F(SteeringTest, AcceleratingLiftsTheNoseUntilTheAuthoredLimit) {
  CarController* car = SpawnStarted();
  AccelerationIndicator::isAccelerating = true;
  for (int i = 0; i < 15; ++i) StepAt(0.75f);              // S 3: gear 1, no shift pause
  EXPECT_NEAR(car->accelerateRotationCounter, -2, 1e-4f);  // −10Δt a step, stops past −2
  EXPECT_NEAR(car->carBody->transform().eulerAngles().x, 358, 1e-3f);
  // An early shift pause brings the nose back at 15Δt.
  car->shiftGearPause2 = 0.1f;
  StepAt(0.75f);
  EXPECT_NEAR(car->accelerateRotationCounter, -1.7f, 1e-4f);
}

TEST_F(SteeringTest, BrakeLocksTheBackWheelsWhileTheFrontOnesTurn) {
  CarController* car = SpawnStarted();
  const float back = car->wheelObjs[2]->transform().localEulerAngles().x;
  const float front = car->wheelObjs[0]->transform().localEulerAngles().x;
  shared::UiGamePlay.IsBrakesOn = true;
  StepAt(2);  // S 8: 650 × 0.02 × 8/3
  EXPECT_NEAR(car->wheelObjs[0]->transform().localEulerAngles().x, front + 34.6667f, 1e-3f);
  EXPECT_EQ(car->wheelObjs[2]->transform().localEulerAngles().x, back);
  EXPECT_EQ(car->wheelObjs[3]->transform().localEulerAngles().x, back);
}

TEST_F(SteeringTest, FrontWheelsTakeTheLastSteeringValue) {
  CarController* car = SpawnStarted();
  car->rotationFromAcc = 0.1f;
  CarController::xLimitRight = 100;
  StepAt(1);
  // The angle uses the value the previous step left: 0.1 × 85.
  EXPECT_NEAR(car->frontWheels[0]->transform().eulerAngles().y, 8.5f, 1e-3f);
  EXPECT_NEAR(car->frontWheels[1]->transform().eulerAngles().y, 8.5f, 1e-3f);
}

// ---- skid marks
TEST_F(SteeringTest, BrakingMarksUseTheSecondPairOnlyWhenBothAreSet) {
  for (int pairs : {0, 1, 2}) {  // second marks: none, only the left one, both
    CarController* car = SpawnStarted();
    if (pairs >= 1) car->leftSkidMark2 = Child(car, "SkidL2");
    if (pairs == 2) car->rightSkidMark2 = Child(car, "SkidR2");
    SetSkidMark(car, "SkidL2", false);
    SetSkidMark(car, "SkidR2", true);  // a mark the car must not touch unless both are set
    shared::UiGamePlay.IsBrakesOn = true;
    StepAt(2);  // S 8 > 4
    EXPECT_TRUE(SkidMarkOn(car, "SkidL"));
    EXPECT_TRUE(SkidMarkOn(car, "SkidR"));
    EXPECT_EQ(SkidMarkOn(car, "SkidL2"), pairs == 2) << pairs;
    EXPECT_TRUE(SkidMarkOn(car, "SkidR2"));
    shared::UiGamePlay.IsBrakesOn = false;
    StepAt(2);  // brake off, S ≤ 10, no shift spin: everything off
    EXPECT_FALSE(SkidMarkOn(car, "SkidL"));
    EXPECT_FALSE(SkidMarkOn(car, "SkidR"));
    EXPECT_EQ(SkidMarkOn(car, "SkidR2"), pairs != 2) << pairs;
    world.DestroyImmediate(car->gameObject());
  }
}

TEST_F(SteeringTest, ShiftSpinMarksShowWhileTheCounterIsRunning) {
  CarController* car = SpawnStarted();
  struct Case {
    float counter;
    bool wantOn;
  };
  // The counter is set before the step and cleared by it when the accelerator is released, so
  // the accelerator is held on a 3-gear car (which never touches the counter).
  AccelerationIndicator::isAccelerating = true;
  // At 0.25 or more the marks stay as the case before left them.
  const Case cases[] = {{0.1f, true}, {0, false}, {0.3f, false}, {0.1f, true}, {0.3f, true}};
  for (const Case& c : cases) {
    car->shiftSkidMarkCounter = c.counter;
    StartFrom(3, 0.75f);  // gear 1: the accelerating update runs and keeps the counter
    Step();
    EXPECT_EQ(SkidMarkOn(car, "SkidL"), c.wantOn) << c.counter;
    EXPECT_EQ(SkidMarkOn(car, "SkidR"), c.wantOn) << c.counter;
  }
}

TEST_F(SteeringTest, SteeringSkidsAboveSpeedTen) {
  for (float axis : {1.0f, -1.0f}) {
    CarController* car = SpawnStarted();
    car->leftSkidMark2 = Child(car, "SkidL2");
    car->rightSkidMark2 = Child(car, "SkidR2");
    SwitchAll(car, false);
    car->ControlType = ControlTypes::Buttons;
    Axis(axis);
    StepAt(2.6f);  // S 10.4
    StepAt(2.6f);
    EXPECT_EQ(SkidMarkOn(car, "SkidL"), axis > 0);
    EXPECT_EQ(SkidMarkOn(car, "SkidL2"), axis > 0);
    EXPECT_EQ(SkidMarkOn(car, "SkidR"), axis < 0);
    EXPECT_FALSE(SkidMarkOn(car, "SkidR2"));  // the second right mark is not lit by steering
    // Straight again: both marks go off.
    Axis(0);
    SetSkidMark(car, "SkidR2", true);
    StepAt(2.6f);
    SwitchAllExpect(car, false);
    world.DestroyImmediate(car->gameObject());
  }
}

TEST_F(SteeringTest, SteeringSkidsStopOnTheBound) {
  CarController* car = SpawnStarted();
  car->ControlType = ControlTypes::Buttons;
  Axis(1);
  StepAt(2.6f);
  StepAt(2.6f);
  ASSERT_TRUE(SkidMarkOn(car, "SkidL"));
  CarController::xLimitRight = car->transform().position().x;  // the car now stands on it
  StepAt(2.6f);
  EXPECT_FALSE(SkidMarkOn(car, "SkidL"));
  EXPECT_FALSE(SkidMarkOn(car, "SkidR"));
}

}  // namespace
}  // namespace vehicle_test
