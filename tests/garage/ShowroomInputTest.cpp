// The tap-versus-drag detector and the showroom orbit that follows it: a press and move is a drag
// until shortly after its release, a release under 5 pixels from the press on either axis is a
// tap, two fingers are never a drag; the orbit turns by itself when nobody drags, follows the
// mouse when someone does, and keeps its pitch within its limits.
#include <cmath>

#include "GarageTestSupport.h"
#include "garage/DragMenuScript.h"
#include "garage/MouseDrag.h"
#include "platform/input/Input.h"

using garage_test::GarageTest;

namespace {

using T = tw::InputEvent::Type;

class ShowroomInputTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    input = tw::InstallInput(world, {});
    world.CreateObject("MouseDrag")->AddComponent<MouseDrag>();
    Step();
  }
  void Move(tw::Vec2 p) { input->Inject(tw::InputEvent::PointerMoveEvent(p)); }
  void Press(tw::Vec2 p, bool down) {
    Move(p);
    input->Inject(tw::InputEvent::PointerButtonEvent(0, down, p));
  }
  tw::Input* input = nullptr;
};

TEST_F(ShowroomInputTest, AMovedPressIsADragUntilJustAfterItsRelease) {
  Press({100, 100}, true);
  Step();
  EXPECT_TRUE(MouseDrag::isMousePressed);
  EXPECT_FALSE(MouseDrag::isDrag) << "pressed, not moved yet";
  Move({101, 100});
  Step();
  EXPECT_TRUE(MouseDrag::isDrag) << "any move while pressed";
  Move({200, 150});
  Step();
  Press({200, 150}, false);  // 100 and 50 pixels away: a drag's release
  Step();
  EXPECT_FALSE(MouseDrag::isMousePressed);
  EXPECT_TRUE(MouseDrag::isDrag) << "the count has not run out";
  Step();  // the first count step comes 0.02 s after the release
  Step();
  EXPECT_FALSE(MouseDrag::isDrag);
}

TEST_F(ShowroomInputTest, AReleaseWithin5PixelsOnEitherAxisIsATap) {
  struct Case {
    tw::Vec2 to;
    bool tap;
  };
  for (const Case& c : {Case{{104, 300}, true}, Case{{300, 104}, true}, Case{{105, 105}, false}}) {
    SCOPED_TRACE(c.to.x);
    Press({100, 100}, true);
    Step();
    Move(c.to);
    Step();
    ASSERT_TRUE(MouseDrag::isDrag);
    Press(c.to, false);
    Step();
    EXPECT_EQ(MouseDrag::isDrag, !c.tap) << "a tap clears the flag at once";
    Step(5);
    EXPECT_FALSE(MouseDrag::isDrag);
  }
}

TEST_F(ShowroomInputTest, OnAPhoneTwoFingersAreNeverADrag) {
  input->SetHandheld(true);
  input->Inject(tw::InputEvent::TouchEvent(T::TouchBegin, 0, {100, 100}));
  Step();
  input->Inject(tw::InputEvent::TouchEvent(T::TouchMove, 0, {150, 100}));
  Step();
  EXPECT_TRUE(MouseDrag::isDrag);
  input->Inject(tw::InputEvent::TouchEvent(T::TouchBegin, 1, {400, 400}));
  input->Inject(tw::InputEvent::TouchEvent(T::TouchMove, 0, {200, 100}));
  Step();
  EXPECT_FALSE(MouseDrag::isDrag);
}

class OrbitTest : public ShowroomInputTest {
 protected:
  void SetUp() override {
    ShowroomInputTest::SetUp();
    target = world.CreateObject("Target");
    target->transform().SetPosition({0, 14.76f, 0});
    tw::GameObject* cam = world.CreateObject("Camera");
    cam->transform().SetEulerAngles({14, 150, 0});
    orbit = cam->AddComponent<DragMenuScript>();
    orbit->target = target;
    orbit->distance = 6;
    orbit->rotationSpeed = 2;
    orbit->yMinLimit = 4;
    orbit->yMaxLimit = 50;
    Step();
  }
  tw::GameObject* target = nullptr;
  DragMenuScript* orbit = nullptr;
};

TEST_F(OrbitTest, NobodyDraggingTheCameraTurnsSlowlyAtItsDistance) {
  const float x0 = orbit->x;
  Step(50);  // one second: 2 × (0.02 × 250 × 0.02) a frame
  EXPECT_NEAR(orbit->x - x0, 50 * 2 * (0.02f * 250 * 0.02f), 1e-3f);
  EXPECT_NEAR(orbit->y, 14, 1e-3f);
  const tw::Vec3 offset = orbit->transform().position() - target->transform().position();
  EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z), 6, 1e-4f);
  EXPECT_GT(offset.y, 0) << "looking down at the car";
}

TEST_F(OrbitTest, ADragTurnsItByTheMouseAndThePitchStaysWithinItsLimits) {
  Press({600, 400}, true);
  Step();
  const float x0 = orbit->x;
  Move({640, 400});  // 40 pixels right: "Mouse X" 4 × 250 × 0.02
  Step();
  EXPECT_NEAR(orbit->x - x0, 40 * 0.1f * 250 * 0.02f, 1e-3f);
  // Dragged down the screen the pitch rises, held at its limit; dragged up, at the lower one.
  for (float y : {500.0f, 600.0f, 700.0f, 600.0f, 700.0f}) {
    Move({640, y});
    Step();
  }
  EXPECT_FLOAT_EQ(orbit->y, 50);
  for (float y : {500.0f, 300.0f, 100.0f, 0.0f}) {
    Move({640, y});
    Step();
  }
  EXPECT_FLOAT_EQ(orbit->y, 4);
  EXPECT_FLOAT_EQ(DragMenuScript::ClampAngle(-370, -20, 80), -10);
  EXPECT_FLOAT_EQ(DragMenuScript::ClampAngle(370, -20, 80), 10);
  EXPECT_FLOAT_EQ(DragMenuScript::ClampAngle(95, -20, 80), 80);
}

}  // namespace
