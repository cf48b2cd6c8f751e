// On-screen controls for touch play: left/right buttons, joystick and steering wheel publish
// the virtual "Horizontal" axis the car reads.
#include "UiTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiAxisButton.h"
#include "platform/ui/UiJoystick.h"
#include "platform/ui/UiSteeringWheel.h"

using namespace tw;
using T = InputEvent::Type;

class Controls : public tw::test::UiFixture {
 protected:
  void SetUp() override {
    input.SetHandheld(true);
    canvas = MakeCanvas("Controls");
  }
  GameObject* Pad(const char* name, Vec2 anchor, Vec2 size) {
    auto* o = MakeRect(canvas, name, anchor, anchor, {0.5f, 0.5f}, {0, 0}, size);
    o->AddComponent<Image>();
    return o;
  }
  void Touch(T type, int64_t finger, Vec2 p) {
    input.Inject(InputEvent::TouchEvent(type, finger, p));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  float H() const { return input.GetAxis("Horizontal"); }
  GameObject* canvas = nullptr;
};

TEST_F(Controls, LeftAndRightButtonsRampTheAxisAndCancelTogether) {
  auto* left = Pad("Left", {0.1f, 0.2f}, {150, 150});
  auto* right = Pad("Right", {0.3f, 0.2f}, {150, 150});
  left->AddComponent<UiAxisButton>()->axisValue = -1;
  auto* rb = right->AddComponent<UiAxisButton>();
  ui.Layout();
  Touch(T::TouchBegin, 1, Centre(right));
  Frames(5);  // 3 units/s for 0.1 s
  EXPECT_NEAR(H(), 0.3f, 1e-5f);
  EXPECT_TRUE(rb->isHeld());
  EXPECT_EQ(input.touchCount(), 0);  // the car's touch zones do not see it
  Frames(20);
  EXPECT_NEAR(H(), 1.0f, 1e-5f);
  Touch(T::TouchBegin, 2, Centre(left));
  Frames(40);
  EXPECT_NEAR(H(), 0.0f, 1e-5f);  // both held
  Touch(T::TouchEnd, 1, Centre(right));
  Frames(40);
  EXPECT_NEAR(H(), -1.0f, 1e-5f);
  // Hiding the panel (another control scheme) releases its axis at once.
  canvas->SetActive(false);
  EXPECT_EQ(H(), 0.0f);
}

TEST_F(Controls, JoystickDeflectionWithinItsRadius) {
  auto* stick = Pad("Stick", {0.2f, 0.3f}, {200, 200});
  auto* knob = MakeRect(stick, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
  auto* j = stick->AddComponent<UiJoystick>();
  j->verticalAxis = "Vertical";
  j->handle = knob->GetComponent<UiRect>();
  ui.Layout();
  const Vec2 c = Centre(stick);
  Touch(T::TouchBegin, 1, c + Vec2(50, 0));
  Frame();
  EXPECT_NEAR(H(), 0.5f, 1e-5f);
  Touch(T::TouchMove, 1, c + Vec2(0, -300));  // far up: clamped to the rim
  Frame();
  EXPECT_NEAR(H(), 0.0f, 1e-5f);
  EXPECT_NEAR(j->value().y, 1.0f, 1e-5f);
  EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-5f);
  EXPECT_NEAR(knob->GetComponent<UiRect>()->anchoredPosition.y, 100, 1e-3f);
  Touch(T::TouchBegin, 2, c + Vec2(-90, 0));  // a second finger does not take over
  Frame();
  EXPECT_NEAR(j->value().y, 1.0f, 1e-5f);
  Touch(T::TouchEnd, 1, c);
  Frame();
  EXPECT_EQ(j->value(), Vec2(0, 0));
  EXPECT_EQ(knob->GetComponent<UiRect>()->anchoredPosition, Vec2(0, 0));
}

TEST_F(Controls, SteeringWheelTurnsWithTheFingerAndReturns) {
  EXPECT_NEAR(UiSteeringWheel::PointerAngle({0, 0}, {0, -10}), 0, 1e-4f);
  EXPECT_NEAR(UiSteeringWheel::PointerAngle({0, 0}, {10, 0}), 90, 1e-4f);
  EXPECT_NEAR(UiSteeringWheel::PointerAngle({0, 0}, {-10, 0}), -90, 1e-4f);

  auto* wheel = Pad("Wheel", {0.2f, 0.3f}, {300, 300});
  auto* knob = MakeRect(wheel, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
  auto* w = wheel->AddComponent<UiSteeringWheel>();
  w->maxAngle = 180;
  w->returnSpeed = 500;
  w->knob = knob->GetComponent<UiRect>();
  ui.Layout();
  const Vec2 c = Centre(wheel);
  Touch(T::TouchBegin, 1, c + Vec2(0, -100));  // grab the top
  Frame();
  Touch(T::TouchMove, 1, c + Vec2(100, 0));  // a quarter turn clockwise
  Frame();
  EXPECT_NEAR(w->angle(), 90, 1e-3f);
  EXPECT_NEAR(H(), 0.5f, 1e-5f);
  EXPECT_NEAR(knob->GetComponent<UiRect>()->anchoredPosition.x, 120,
              1e-3f);                        // 0.4 x 300 on the rim
  Touch(T::TouchMove, 1, c + Vec2(0, 100));  // half turn
  Frame();
  Touch(T::TouchMove, 1, c + Vec2(-100, 0));  // past full lock: held at 180
  Frame();
  EXPECT_NEAR(w->angle(), 180, 1e-3f);
  EXPECT_NEAR(H(), 1.0f, 1e-5f);
  Touch(T::TouchEnd, 1, c + Vec2(-100, 0));
  Frames(10);  // 500 deg/s for 0.2 s
  EXPECT_NEAR(w->angle(), 80, 1e-3f);
  Frames(10);
  EXPECT_EQ(w->angle(), 0.0f);
  EXPECT_EQ(H(), 0.0f);
}
