// The accelerator indicator (per-frame flag and speed bleed), the HUD pedal feeding it, and the
// phone touch zones of the in-world pedals with their button faces.
#include <memory>

#include "ControlsTestSupport.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using controls_test::ControlsTest;
using controls_test::kDt;
using T = tw::InputEvent::Type;

// ---------------------------------------------------------------------------------------------
// AccelerationIndicator

class AccelerationIndicatorTest : public ControlsTest {
 protected:
  // The object is active when the component is added, so the indicator's enabling hook has already
  // run when this returns. That is why the tests can read Static straight away, without a Step.
  AccelerationIndicator* Indicator() {
    return world.CreateObject("AccelerationIndicator")->AddComponent<AccelerationIndicator>();
  }
};

TEST_F(AccelerationIndicatorTest, EnablingPublishesTheInstanceAndReleasesEverything) {
  // Set beforehand so that the false expected below can only come from the enabling hook.
  AccelerationIndicator::isAccelerating = true;
  AccelerationIndicator* a = Indicator();
  EXPECT_EQ(AccelerationIndicator::Static, a);
  EXPECT_FALSE(a->isAccelerationPressed);
  EXPECT_FALSE(AccelerationIndicator::isAccelerating);

  // A destroyed indicator leaves no dangling instance; the next one takes over.
  world.DestroyImmediate(a->gameObject());
  EXPECT_EQ(AccelerationIndicator::Static, nullptr);
  AccelerationIndicator* b = Indicator();
  EXPECT_EQ(AccelerationIndicator::Static, b);
}

TEST_F(AccelerationIndicatorTest, FlagAndSpeedBleedPerFrame) {
  struct Case {
    bool pressed;
    float actualSpeed;
    bool accelerating;
    float speedFactorAfter;  // from 1, after one frame of 0.02 s
  };
  // One frame takes kDt / 20 = 0.02 / 20 = 0.001 off the factor, so 1 becomes 0.999. The speeds
  // 4.01 and 4 sit on either side of the limit, and a pressed accelerator stops the bleed even at
  // speed 10.
  const Case cases[] = {
      {true, 10, true, 1},
      {false, 10, false, 1 - kDt / 20},  // 0.999
      {false, 4.01f, false, 1 - kDt / 20},
      {false, 4, false, 1},  // only above 4
      {false, 0, false, 1},
  };
  AccelerationIndicator* a = Indicator();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " speed " << c.actualSpeed);
    a->isAccelerationPressed = c.pressed;
    // Starts from the opposite of the expected value, so a frame that left the flag alone would
    // fail. The speed and the factor are static too and would otherwise carry over from the
    // previous case.
    AccelerationIndicator::isAccelerating = !c.accelerating;
    CarController::actualSpeed = c.actualSpeed;
    CarController::isDoubleSpeed = 1;
    Step();
    EXPECT_EQ(AccelerationIndicator::isAccelerating, c.accelerating);
    EXPECT_FLOAT_EQ(CarController::isDoubleSpeed, c.speedFactorAfter);
  }
}

// The bleed is a fixed amount per frame, not a percentage: 50 frames of 0.001 give 0.95, while
// multiplying by 0.999 each time would give about 0.9512 and miss the 1e-5 tolerance. The
// tolerance itself covers the rounding of 50 float subtractions.
TEST_F(AccelerationIndicatorTest, ReleasedAcceleratorKeepsBleedingEveryFrame) {
  Indicator();
  CarController::actualSpeed = 20;
  CarController::isDoubleSpeed = 1;
  Step(50);                                                            // one second
  EXPECT_NEAR(CarController::isDoubleSpeed, 1 - 50 * kDt / 20, 1e-5);  // 0.95
}

// Pressing and releasing differ in timing. A press sets the request, and isAccelerating is checked
// after the next frame, while a release has to clear both flags at once, before any frame runs.
TEST_F(AccelerationIndicatorTest, HudPedalHoldsTheAcceleratorUntilReleased) {
  AccelerationIndicator* a = Indicator();
  auto* hud = world.CreateObject("UiManager")->AddComponent<UiGamePlay>();
  hud->UiAccelerate(true);
  EXPECT_TRUE(a->isAccelerationPressed);
  Step();
  EXPECT_TRUE(AccelerationIndicator::isAccelerating);
  hud->UiAccelerate(false);
  EXPECT_FALSE(a->isAccelerationPressed);
  EXPECT_FALSE(AccelerationIndicator::isAccelerating);
}

// ---------------------------------------------------------------------------------------------
// Buttons_Br_Acc

TEST(TouchZones, AreTheBottomQuartersWithIntegerHalves) {
  struct Case {
    int w, h;
    tw::Rect left, right;
  };
  // Halving drops the remainder: 1281 / 2 = 640 and 721 / 2 = 360, so the odd screen gets the same
  // zones as 1280 x 720 and its extra column and row lie outside both. On a 1 x 1 screen the
  // halves are 0 and both zones are empty.
  const Case cases[] = {
      {1280, 720, {0, 360, 640, 360}, {640, 360, 640, 360}},
      {1281, 721, {0, 360, 640, 360}, {640, 360, 640, 360}},
      {1, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const tw::Rect l = Buttons_Br_Acc::BottomLeftZone(c.w, c.h);
    const tw::Rect r = Buttons_Br_Acc::BottomRightZone(c.w, c.h);
    EXPECT_EQ(l.x, c.left.x);
    EXPECT_EQ(l.y, c.left.y);
    EXPECT_EQ(l.w, c.left.w);
    EXPECT_EQ(l.h, c.left.h);
    EXPECT_EQ(r.x, c.right.x);
    EXPECT_EQ(r.y, c.right.y);
    EXPECT_EQ(r.w, c.right.w);
    EXPECT_EQ(r.h, c.right.h);
  }
}

// Sets up both ends of the touch path: zones turns finger positions into the brake flag, the two
// button faces and the request stored in indicator. The tests inject fingers, step a frame and
// read those results.
class TouchZoneTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The zones react on handhelds alone, so without this the touch tests would see no change.
    input->SetHandheld(true);
    indicator = world.CreateObject("AccelerationIndicator")->AddComponent<AccelerationIndicator>();
    tw::GameObject* o = world.CreateObject("Pedals");
    zones = o->AddComponent<Buttons_Br_Acc>();
    // Index 0 is the released face and index 1 the pressed one, for both pedals.
    zones->brakeButtonTex = {&brakeUp, &brakeDown};
    zones->nitrousButton = {&accUp, &accDown};
    zones->brakeRenderer = Button("BrakeButton");
    zones->nitrousButtonRenderer = Button("NitrousButton");
    // Fast enough for the brake zone to set isBrakesOn; at 2.01 it changes the face but leaves the
    // flag off.
    CarController::actualSpeed = 10;
  }

  // Both buttons start from the same untextured material, so a face written into the shared object
  // would appear on both.
  tw::MeshRenderer* Button(const std::string& name) {
    auto* r = world.CreateObject(name)->AddComponent<tw::MeshRenderer>();
    r->materials = {buttonMaterial.get()};
    return r;
  }
  // Gives null until a face has been applied, which lets a test tell an untouched button from a
  // released one.
  static const tw::Texture* Face(const tw::Ref<tw::MeshRenderer>& r) {
    return r->material(0)->mainTexture.get();
  }
  const tw::Texture* BrakeFace() const { return Face(zones->brakeRenderer); }
  const tw::Texture* AccFace() const { return Face(zones->nitrousButtonRenderer); }

  // Faces are compared by address, so the textures need no content. They are members because the
  // components keep using them until TearDown shuts the world down.
  tw::Texture brakeUp, brakeDown, accUp, accDown;
  std::shared_ptr<tw::Material> buttonMaterial = std::make_shared<tw::Material>("Button");
  AccelerationIndicator* indicator = nullptr;
  Buttons_Br_Acc* zones = nullptr;
};

// The screen is 1280 x 720 headless: brake zone x < 640, accelerator x >= 640, both y >= 360.
TEST_F(TouchZoneTest, TouchesInOrderDecideAcceleratorBrakeAndFaces) {
  struct Case {
    const char* name;
    std::vector<tw::Vec2> fingers;  // in the order they go down
    float speed;
    bool pressed, brakes;
    bool accFacePressed, brakeFacePressed;
  };
  // A finger in the brake zone beats one in the accelerator zone in either order: it cancels an
  // earlier accelerator touch and is not overridden by a later one. The points at x = 640 and y =
  // 360 check that a zone includes its left and top edges.
  const Case cases[] = {
      {"accelerator zone", {{900, 600}}, 10, true, false, true, false},
      {"brake zone", {{100, 600}}, 10, false, true, false, true},
      {"brake at 2.01 shows the face, sets no flag",
       {{100, 600}},
       2.01f,
       false,
       false,
       false,
       true},
      {"accelerator then brake", {{900, 600}, {100, 600}}, 10, false, true, false, true},
      {"brake first wins", {{100, 600}, {900, 600}}, 10, false, true, false, true},
      {"shared edge belongs to the accelerator", {{640, 600}}, 10, true, false, true, false},
      {"middle line belongs to the bottom", {{100, 360}}, 10, false, true, false, true},
  };
  // Keeps counting across the cases, so no finger id is used twice.
  int64_t id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarController::actualSpeed = c.speed;
    // Both flags start opposite to what is expected, so the frame has to write them, even where
    // the result is false.
    indicator->isAccelerationPressed = !c.pressed;
    Buttons_Br_Acc::isBrakesOn = !c.brakes;
    std::vector<int64_t> ids;
    for (tw::Vec2 p : c.fingers) {
      ids.push_back(id);
      Finger(T::TouchBegin, id++, p);
    }
    Step();
    EXPECT_EQ(indicator->isAccelerationPressed, c.pressed);
    EXPECT_EQ(Buttons_Br_Acc::isBrakesOn, c.brakes);
    EXPECT_EQ(AccFace(), c.accFacePressed ? &accDown : &accUp);
    // In the first case no face has been applied yet, so expecting brakeUp there shows that
    // pressing one pedal also draws the other one's released face.
    EXPECT_EQ(BrakeFace(), c.brakeFacePressed ? &brakeDown : &brakeUp);
    for (int64_t f : ids) Finger(T::TouchEnd, f, {0, 0});
    Step(2);  // ended touches are skipped, then no touch releases both
  }
}

TEST_F(TouchZoneTest, SecondFingerOnTheBrakeReleasesTheHeldAccelerator) {
  Finger(T::TouchBegin, 1, {1000, 500});
  Step();
  ASSERT_TRUE(indicator->isAccelerationPressed);
  // The extra frame lets the indicator turn the request into isAccelerating, whichever of the two
  // components updates first.
  Step();
  EXPECT_TRUE(AccelerationIndicator::isAccelerating);
  Finger(T::TouchBegin, 2, {200, 700});
  Step();
  EXPECT_FALSE(indicator->isAccelerationPressed);
  EXPECT_TRUE(Buttons_Br_Acc::isBrakesOn);
  EXPECT_EQ(AccFace(), &accUp);
  EXPECT_EQ(BrakeFace(), &brakeDown);
}

// Row 359 is the last one above the zones, which start at 360. Both flags start true to show that
// a finger outside the zones neither presses nor releases, since the screen still counts as
// touched.
TEST_F(TouchZoneTest, TopHalfDoesNothing) {
  indicator->isAccelerationPressed = true;
  Buttons_Br_Acc::isBrakesOn = true;
  Finger(T::TouchBegin, 1, {100, 100});
  Finger(T::TouchBegin, 2, {1000, 359});
  Step();
  EXPECT_TRUE(indicator->isAccelerationPressed);
  EXPECT_TRUE(Buttons_Br_Acc::isBrakesOn);
  EXPECT_EQ(AccFace(), nullptr);  // never touched
  EXPECT_EQ(BrakeFace(), nullptr);
}

TEST_F(TouchZoneTest, LiftingAllFingersReleasesBothFacesTogether) {
  Finger(T::TouchBegin, 1, {1000, 500});
  Finger(T::TouchBegin, 2, {300, 500});
  Step();
  ASSERT_EQ(BrakeFace(), &brakeDown);
  Finger(T::TouchEnd, 1, {1000, 500});
  Finger(T::TouchEnd, 2, {300, 500});
  Step();  // the ended touches are still listed and are skipped
  EXPECT_EQ(BrakeFace(), &brakeDown);
  EXPECT_TRUE(Buttons_Br_Acc::isBrakesOn);
  // The touch list is now empty, and that is what releases both pedals, one frame after the
  // fingers lifted.
  Step();
  EXPECT_FALSE(indicator->isAccelerationPressed);
  EXPECT_FALSE(Buttons_Br_Acc::isBrakesOn);
  EXPECT_EQ(AccFace(), &accUp);
  EXPECT_EQ(BrakeFace(), &brakeUp);
}

// A finger on the canvas HUD (its accelerator button, say) is the HUD's: the zones neither act
// on it nor count the screen as untouched while it is down.
TEST_F(TouchZoneTest, FingersTheCanvasTakesAreLeftToIt) {
  // Plays the canvas's part by marking each listed touch as consumed.
  input->AddProcessedListener([this] {
    for (const tw::Touch& t : input->allTouches()) input->SetPointerConsumed(t.fingerId, true);
  });
  Finger(T::TouchBegin, 1, {100, 600});     // in the brake zone, but on a HUD button
  indicator->isAccelerationPressed = true;  // as the HUD's accelerator button does
  Step(5);
  EXPECT_TRUE(indicator->isAccelerationPressed);
  EXPECT_FALSE(Buttons_Br_Acc::isBrakesOn);
  Finger(T::TouchEnd, 1, {100, 600});
  // The first frame still lists the ended touch and the second has none. A finger that belonged to
  // the HUD therefore still triggers the release when it lifts.
  Step(2);
  EXPECT_FALSE(indicator->isAccelerationPressed) << "lifting the last finger releases";
}

// Releasing happens as the last finger lifts, not in every frame without one: the accelerator
// keys still hold on a handheld with a keyboard.
TEST_F(TouchZoneTest, WithoutFingersAHeldKeyIsNotReleased) {
  indicator->isAccelerationPressed = true;  // the Up key is down
  Step(5);
  EXPECT_TRUE(indicator->isAccelerationPressed);
  EXPECT_TRUE(AccelerationIndicator::isAccelerating);
}

TEST_F(TouchZoneTest, OnlyHandheldsUseTheZones) {
  input->SetHandheld(false);
  indicator->isAccelerationPressed = true;
  Step();  // no touch at all, yet nothing is released
  EXPECT_TRUE(indicator->isAccelerationPressed);
  // On a handheld this point would brake and release the accelerator, as in the table of touches
  // above.
  Finger(T::TouchBegin, 1, {100, 600});
  Step();
  EXPECT_TRUE(indicator->isAccelerationPressed);
  EXPECT_FALSE(Buttons_Br_Acc::isBrakesOn);
}

TEST_F(TouchZoneTest, TheButtonsOwnMaterialCopiesChangeNotTheSharedOne) {
  Finger(T::TouchBegin, 1, {1000, 500});
  Step();
  // The pressed face must land on the renderer's own copy; in the shared material it would show on
  // the brake button as well.
  EXPECT_EQ(buttonMaterial->mainTexture, nullptr);
  EXPECT_EQ(AccFace(), &accDown);
}

TEST_F(TouchZoneTest, MissingFacesOrIndicatorAreReportedOnceAndNothingBreaks) {
  controls_test::ErrorLog log;
  zones->nitrousButton = {&accUp};  // no pressed face
  world.DestroyImmediate(indicator->gameObject());
  // Each round presses and fully releases, so the missing indicator and the missing face are met
  // again each time. The counts of 1 below show that repeats are not logged.
  for (int i = 0; i < 3; ++i) {
    Finger(T::TouchBegin, 1, {1000, 500});
    Step();
    Finger(T::TouchEnd, 1, {1000, 500});
    Step(2);
  }
  EXPECT_EQ(log.Count("AccelerationIndicator"), 1u);
  EXPECT_EQ(log.Count("nitrousButton has no face 1"), 1u);
  EXPECT_EQ(AccFace(), &accUp);  // the released face still shows
}
