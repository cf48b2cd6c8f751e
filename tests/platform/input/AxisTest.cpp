// Named axes: keyboard smoothing, controller stick and triggers, virtual axes, mouse motion,
// and the tilt (sensor or emulated).
#include <cmath>

#include "InputTestSupport.h"

using namespace tw;
using tw::test::InputFixture;

class Axes : public InputFixture {
 protected:
  float H() const { return input.GetAxis("Horizontal"); }
};

TEST_F(Axes, KeyboardHorizontalMovesAtThreeUnitsPerSecondAndSnapsOnReversal) {
  // Frames of 0.02 s: 0.06 per frame toward the held side, 0.06 back when released.
  struct Step {
    int frames;
    tw::Key press;  // Key::None: nothing newly pressed
    tw::Key release;
    float expect;
  };
  const Step steps[] = {
      {1, tw::Key::Right, tw::Key::None, 0.06f}, {9, tw::Key::None, tw::Key::None, 0.60f},
      {7, tw::Key::None, tw::Key::None, 1.00f},   // 17 frames reach 1
      {3, tw::Key::None, tw::Key::None, 1.00f},   // and stay there
      {5, tw::Key::None, tw::Key::Right, 0.70f},  // gravity back toward 0
      {1, tw::Key::A, tw::Key::None, -0.06f},     // reversal: snap to 0, then move
      {2, tw::Key::Right, tw::Key::None, -0.0f},  // both sides held: back toward 0
  };
  for (const Step& s : steps) {
    if (s.press != tw::Key::None) Key(s.press, true);
    if (s.release != tw::Key::None) Key(s.release, false);
    Frames(s.frames);
    EXPECT_NEAR(H(), s.expect, 1e-5f) << "after " << s.frames << " frames";
  }
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
  Key(tw::Key::Right, false);
  world.StepFrame();
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);  // A still held
}

TEST_F(Axes, VerticalUsesUpDownAndWS) {
  Key(tw::Key::W, true);
  Frames(5);
  EXPECT_NEAR(input.GetAxis("Vertical"), 0.3f, 1e-5f);
  Key(tw::Key::W, false);
  Key(tw::Key::Down, true);
  world.StepFrame();
  EXPECT_NEAR(input.GetAxis("Vertical"), -0.06f, 1e-5f);
}

TEST_F(Axes, SmoothingRunsOnRealTimeWhilePaused) {
  world.time().timeScale = 0;
  Key(tw::Key::Right, true);
  Frames(5);
  EXPECT_NEAR(H(), 0.3f, 1e-5f);
}

TEST_F(Axes, ControllerStickHasADeadZoneAndTheStrongestSourceWins) {
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::LeftX, 0.1f));
  world.StepFrame();
  EXPECT_EQ(H(), 0.0f);
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::LeftX, -0.595f));
  world.StepFrame();
  EXPECT_NEAR(H(), -0.5f, 1e-5f);  // (0.595 - 0.19) / 0.81
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::LeftY, -1.0f));  // pushed up
  world.StepFrame();
  EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-5f);
  Key(tw::Key::Right, true);
  world.StepFrame();
  EXPECT_NEAR(H(), -0.5f, 1e-5f);  // keyboard 0.06 is weaker
  Frames(9);
  EXPECT_NEAR(H(), 0.6f, 1e-5f);
  EXPECT_EQ(input.controllerCount(), 1);
}

TEST_F(Axes, ControllerButtonsAndTriggersActAsGameKeys) {
  input.Inject(InputEvent::Simple(InputEvent::Type::ControllerAdded, 3));
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::TriggerRight, 0.8f, 3));
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Up));  // the accelerator key
  // Hysteresis: between 0.3 and 0.5 the trigger stays held.
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::TriggerRight, 0.4f, 3));
  world.StepFrame();
  EXPECT_TRUE(input.GetKey(tw::Key::Up));
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::TriggerRight, 0.2f, 3));
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyUp(tw::Key::Up));

  // Keyboard and pad hold the same key together: it lifts only when both let go.
  Key(tw::Key::Down, true);
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::TriggerLeft, 1.0f, 3));
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Down));
  Key(tw::Key::Down, false);
  world.StepFrame();
  EXPECT_TRUE(input.GetKey(tw::Key::Down));
  EXPECT_FALSE(input.GetKeyUp(tw::Key::Down));

  input.Inject(InputEvent::ControllerButtonEvent(ControllerButton::DpadLeft, true, 3));
  input.Inject(InputEvent::ControllerButtonEvent(ControllerButton::B, true, 3));
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Left));
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Escape));
  EXPECT_TRUE(input.GetControllerButton(ControllerButton::B));
  EXPECT_NEAR(H(), -0.06f, 1e-5f);  // the d-pad steers like the arrow keys

  // Unplugging the pad releases everything it held.
  input.Inject(InputEvent::Simple(InputEvent::Type::ControllerRemoved, 3));
  world.StepFrame();
  EXPECT_TRUE(input.GetKeyUp(tw::Key::Down));
  EXPECT_TRUE(input.GetKeyUp(tw::Key::Left));
  EXPECT_TRUE(input.GetKeyUp(tw::Key::Escape));
  EXPECT_EQ(input.controllerCount(), 0);
}

TEST_F(Axes, VirtualAxisSumsItsSourcesAndCombinesByMagnitude) {
  int left = 0, right = 0;
  input.SetVirtualAxis("Horizontal", &left, -1);
  EXPECT_EQ(H(), -1.0f);
  input.SetVirtualAxis("Horizontal", &right, 1);
  EXPECT_EQ(H(), 0.0f);  // both buttons held cancel
  input.ClearVirtualAxis("Horizontal", &left);
  EXPECT_EQ(H(), 1.0f);
  input.SetVirtualAxis("Horizontal", &right, 0.25f);
  Key(tw::Key::Left, true);
  Frames(10);
  EXPECT_NEAR(H(), -0.6f, 1e-5f);  // the keyboard is stronger now
  input.SetVirtualAxis("Horizontal", &right, 3);
  EXPECT_EQ(input.GetVirtualAxis("Horizontal"), 1.0f);  // clamped
  input.SetVirtualAxis("Throttle", &right, 0.5f);
  EXPECT_EQ(input.GetAxis("Throttle"), 0.5f);  // any published name reads
}

TEST_F(Axes, MouseAxesFollowPointerMotionRightAndUpPositive) {
  input.Inject(InputEvent::PointerMoveEvent({100, 100}));
  world.StepFrame();
  input.Inject(InputEvent::PointerMoveEvent({110, 104}));
  input.Inject(InputEvent::PointerMoveEvent({130, 90}));
  world.StepFrame();
  EXPECT_NEAR(input.GetAxis("Mouse X"), 3.0f, 1e-5f);
  EXPECT_NEAR(input.GetAxis("Mouse Y"), 1.0f, 1e-5f);
  EXPECT_EQ(input.mousePosition(), Vec2(130, 90));
  world.StepFrame();
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST_F(Axes, TiltIsEmulatedFromKeysAndStickUntilASensorReports) {
  EXPECT_EQ(input.acceleration(), Vec3(0, 0, -1));
  EXPECT_FALSE(input.hasAccelerometer());
  Key(tw::Key::D, true);
  Frames(5);
  EXPECT_NEAR(input.acceleration().x, 0.2f, 1e-5f);  // 2 g/s for 0.1 s
  Frames(10);
  EXPECT_NEAR(input.acceleration().x, 0.5f, 1e-5f);  // held at 0.5
  Key(tw::Key::D, false);
  Frames(5);
  // Back toward level as a hand brings it back: 0.5 × e^(-0.1 s / the return time), give or take
  // the tremor.
  EXPECT_NEAR(input.acceleration().x, 0.5f * std::exp(-0.1f / AxisTuning::kTiltReturnTime), 2e-4f);
  Frames(20);
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::LeftX, -1.0f));
  world.StepFrame();
  EXPECT_NEAR(input.acceleration().x, -0.5f, 1e-5f);
  input.Inject(InputEvent::AccelerationEvent({0.3f, -0.9f, -0.1f}));
  world.StepFrame();
  EXPECT_TRUE(input.hasAccelerometer());
  EXPECT_EQ(input.acceleration(), Vec3(0.3f, -0.9f, -0.1f));
}

TEST_F(Axes, ReleasedTiltSettlesToALevelHandNeverExactlyZero) {
  // From the keys and from the stick alike: below 1 % of the tilt within a fifth of a second, never
  // 0 g, and the level hand's tremor alternates every step so it adds up to nothing.
  for (bool stick : {false, true}) {
    SCOPED_TRACE(stick ? "stick" : "keys");
    if (stick)
      input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::LeftX, -1.0f));
    else
      Key(tw::Key::A, true);
    Frames(30);
    const float held = input.acceleration().x;
    EXPECT_NEAR(held, -0.5f, 1e-5f);
    if (stick)
      input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::LeftX, 0.0f));
    else
      Key(tw::Key::A, false);
    double sum = 0;
    for (int frame = 1; frame <= 400; ++frame) {
      world.StepFrame();
      const float x = input.acceleration().x;
      ASSERT_NE(x, 0.0f) << "frame " << frame << " after the release";
      if (frame * 0.02f >= 0.2f) {
        EXPECT_LT(std::fabs(x), 0.01f * std::fabs(held)) << "frame " << frame;
      }
      if (frame * 0.02f > 1) sum += x;  // settled: what is left is the tremor
    }
    // 350 steps of a constant reading would add up to 350 times it.
    EXPECT_LE(std::fabs(sum), 1.01 * AxisTuning::kLevelTremor) << "the level reading drifts";
  }
}

TEST_F(Axes, NonFiniteControllerValuesReadZero) {
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::LeftX, std::nanf("")));
  input.Inject(InputEvent::ControllerAxisEvent(ControllerAxis::TriggerRight, 5.0f));
  world.StepFrame();
  EXPECT_EQ(H(), 0.0f);
  EXPECT_EQ(input.GetControllerAxis(ControllerAxis::TriggerRight), 1.0f);
}
