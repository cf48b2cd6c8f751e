// The chase camera: mode button, creation values, the per-step blend of each preset and mode
// (hand-computed positions, angles and fields of view), the drop-back while accelerating, and the
// end-of-run glide with the crash shake on top.
#include <cmath>

#include "ControlsTestSupport.h"
#include "platform/render/Camera.h"
#include "shared/GamePlayControllerState.h"

using controls_test::ControlsTest;

namespace {

// Checks each axis on its own, so a failure names the component that is off. The default tolerance
// covers float rounding over a few steps; long blends pass a wider one.
void ExpectNear(const tw::Vec3& actual, const tw::Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(CameraModeButton, CyclesThroughTheThreeModesAndLeavesOthersAlone) {
  const int cases[][2] = {{1, 2}, {2, 3}, {3, 1}, {0, 0}, {4, 4}, {-1, -1}};
  for (auto [from, to] : cases) {
    carCamera::cameraMode = from;
    // Set before every call, so the false checked below has to come from NextCameraMode itself,
    // also for values it otherwise leaves alone.
    carCamera::cameraChanged = true;
    carCamera::NextCameraMode();
    EXPECT_EQ(carCamera::cameraMode, to) << "from " << from;
    EXPECT_FALSE(carCamera::cameraChanged);
  }
  // Three presses go 3, 1, 2, 3: a full round ends where it began.
  carCamera::cameraMode = 3;
  for (int i = 0; i < 3; ++i) carCamera::NextCameraMode();
  EXPECT_EQ(carCamera::cameraMode, 3);
}

// Holds one camera and one car at a time. The world owns both objects and the pointers only
// observe them, so a test that calls MakeCamera in a loop destroys the pair before the next round.
class CarCameraTest : public ControlsTest {
 protected:
  // The main camera as content builds it, following a car at the origin.
  carCamera* MakeCamera(int preset = 1, tw::Vec3 offset1 = {0, 0, 0},
                        tw::Vec3 offsetLimit1 = {0, 0, 0}) {
    // The fields are filled in before SetActive(true), because creation copies offset1 and
    // offsetLimit1 into the live offset and offsetLimit. Values written to offset1 later would
    // miss that copy.
    tw::GameObject* o = Authoring("Main Camera");
    o->SetTag("MainCamera");
    camera = o->AddComponent<tw::Camera>();
    cam = o->AddComponent<carCamera>();
    cam->offset1 = offset1;
    cam->offsetLimit1 = offsetLimit1;
    cam->thisTransform = o;
    cam->CameraModes = carCamera::PresetModes(preset);
    o->SetActive(true);
    car = world.CreateObject("Car");
    // Assigned after activation, so creation runs without a target and only the steps that follow
    // see the car.
    cam->targetTrans = car;
    return cam;
  }
  tw::Vec3 Position() const { return cam->transform().position(); }

  tw::Camera* camera = nullptr;
  carCamera* cam = nullptr;
  tw::GameObject* car = nullptr;
};

TEST_F(CarCameraTest, CreationStartsEveryRunInModeThreeFromTheFirstOffsets) {
  // The mode is static and outlives any camera. Creation puts it back to 3 here, which is why the
  // other tests choose their mode after MakeCamera and not before.
  carCamera::cameraMode = 1;
  MakeCamera(1, {1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(carCamera::cameraMode, 3);
  EXPECT_EQ(cam->offset, tw::Vec3(1, 2, 3));
  EXPECT_EQ(cam->offsetLimit, tw::Vec3(4, 5, 6));
  EXPECT_EQ(cam->speed, 0.2f);
  EXPECT_EQ(cam->myCamera.get(), camera);
  EXPECT_EQ(carCamera::thisTransformStatic.get(), cam->gameObject());
}

TEST_F(CarCameraTest, PresetsHaveThreeNamedModes) {
  for (int preset = 1; preset <= 4; ++preset) {
    const auto modes = carCamera::PresetModes(preset);
    // Has to stop the test when it fails, since the loop below indexes three entries.
    ASSERT_EQ(modes.size(), 3u);
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(modes[m].Name, "Camera Mode " + std::to_string(m + 1));
      EXPECT_EQ(modes[m].OffsetLimit.x, 0);
      EXPECT_EQ(modes[m].OffsetLimit.y, 0);
      EXPECT_EQ(modes[m].TargetRotation.y, 0);
      EXPECT_EQ(modes[m].TargetRotation.z, 0);
    }
  }
  EXPECT_TRUE(carCamera::PresetModes(5).empty());
  // Preset 1 has x = 0 in its second mode, so the 203.6 expected below shows that the call by name
  // replaced the whole list with preset 3.
  MakeCamera(1);
  tw::TypeRegistry::Call(cam, "SetSettingsLevel3");  // the authoring tools call them by name
  EXPECT_EQ(cam->CameraModes[1].Offset, tw::Vec3(203.6f, 4, -9.38f));
}

// Positions computed by hand from the blend rules (factors 2Δt = 0.04 and 4Δt = 0.08).
TEST_F(CarCameraTest, HandComputedPositions) {
  // One hand-worked run: offset and offsetLimit are the live blend state before the first step,
  // and expected is the camera's position after the given number of steps.
  struct Case {
    const char* name;
    int preset, mode;
    tw::Vec3 offset, offsetLimit;
    bool accelerating;
    float speed;
    tw::Vec3 car;
    int steps;
    tw::Vec3 expected;
  };
  // In modes 1 and 2 the camera takes a quarter of the car's x on top of its own offset: 203.6 +
  // 0.25 x 271.5 = 271.475. Coasting above a speed of 2.2 moves the rest distance 0.4 closer, so
  // 2.3 gives -11 + (-8.6 + 11) x 0.08 = -10.808, while exactly 2.2 still rests at -9.
  const Case cases[] = {
      // Offsets already at the mode's; rest distance -8.25: z -2.9 + (-8.25 + 2.9) x 0.08.
      {"highway mode 1, car at the road centre",
       3,
       1,
       {203.6f, 1.8f, -2.9f},
       {0, 0, -8.25f},
       false,
       2,
       {271.5f, 0.5f, 100},
       1,
       {271.475f, 1.8f, 96.672f}},
      {"highway mode 1, car 3 to the right",
       3,
       1,
       {203.6f, 1.8f, -2.9f},
       {0, 0, -8.25f},
       false,
       2,
       {274.5f, 0.5f, 100},
       1,
       {272.225f, 1.8f, 96.672f}},
      // Rest distance -9 - 0.65: -11 -> -10.892 -> (blend to -11) -10.89632 -> -10.7966144.
      {"mode 2 drops back while accelerating",
       1,
       2,
       {0, 4.4f, -11},
       {0, 0, -9},
       true,
       10,
       {4, 0.5f, 50},
       2,
       {1, 4.4f, 50 - 10.7966144f}},
      {"mode 2 coasting at 2.2 rests at the limit",
       1,
       2,
       {0, 4.4f, -11},
       {0, 0, -9},
       false,
       2.2f,
       {0, 0.5f, 50},
       1,
       {0, 4.4f, 50 - 10.84f}},
      {"mode 2 coasting faster closes in",
       1,
       2,
       {0, 4.4f, -11},
       {0, 0, -9},
       false,
       2.3f,
       {0, 0.5f, 50},
       1,
       {0, 4.4f, 50 - 10.808f}},
      // y: 0.5 + 1.5 x 0.96^2; z: 0.35 - 3.25 x 0.96^2; x follows the car fully.
      {"mode 3 blends toward its offset",
       2,
       3,
       {0, 2, -2.9f},
       {0, 0, -7.6f},
       true,
       10,
       {3, 0.5f, 20},
       2,
       {3, 1.8824f, 20 - 2.6452f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCamera(c.preset);
    // Mode and offsets are written after MakeCamera, whose creation step has just set mode 3 and
    // copied zero offsets.
    carCamera::cameraMode = c.mode;
    cam->offset = c.offset;
    cam->offsetLimit = c.offsetLimit;
    AccelerationIndicator::isAccelerating = c.accelerating;
    CarController::actualSpeed = c.speed;
    car->transform().SetPosition(c.car);
    for (int i = 0; i < c.steps; ++i) {
      Step();
      AccelerationIndicator::isAccelerating = c.accelerating;  // nothing else holds it here
    }
    ExpectNear(Position(), c.expected);
    // Both go before the next case, so no earlier camera or car is left in the world beside the
    // new pair.
    world.DestroyImmediate(cam->gameObject());
    world.DestroyImmediate(car);
  }
}

TEST_F(CarCameraTest, AngleAndFieldOfViewBlendTowardTheMode) {
  MakeCamera(1);
  carCamera::cameraMode = 1;  // 8 degrees down, field of view 40
  Step();
  EXPECT_NEAR(cam->transform().eulerAngles().x, 0.48f, 1e-3f);  // 8 x 3Δt
  EXPECT_NEAR(camera->fieldOfView, 59.2f, 1e-4f);               // 60 - 20 x 2Δt
  // The second step covers the same share of what is left: 0.48 + 7.52 x 0.06 = 0.9312 degrees,
  // and 59.2 - 19.2 x 0.04 = 58.432 for the field of view.
  Step();
  EXPECT_NEAR(cam->transform().eulerAngles().x, 0.9312f, 1e-3f);
  EXPECT_NEAR(cam->transform().eulerAngles().y, 0, 1e-3f);
  EXPECT_NEAR(cam->transform().eulerAngles().z, 0, 1e-3f);
  EXPECT_NEAR(camera->fieldOfView, 58.432f, 1e-4f);
}

// Every preset and mode over a long blend, against the rules written out independently (in
// double precision) with the preset table as given.
TEST_F(CarCameraTest, EveryPresetAndModeFollowsTheBlendRules) {
  struct Mode {
    double ox, oy, oz, limitZ, rotX, fov;
  };
  // Rows are presets 1 to 4 and columns modes 1 to 3. The numbers are repeated here instead of
  // being read from PresetModes, so a changed preset value fails the comparison; an intended
  // change has to be made in both places.
  const Mode table[4][3] = {
      {{0, 2, -2, -8.6, 8, 40}, {0, 4.4, -11, -9, 19, 31}, {0, 0.6, -0.1, -0.8, 0, 50}},
      {{0, 2, -2.9, -7.6, 8, 40}, {0, 4.4, -13, -9.25, 19, 31}, {0, 0.5, 0.35, -0.8, 0, 50}},
      {{203.6, 1.8, -2.9, -8.25, 8, 40},
       {203.6, 4, -9.38, -9, 19, 31},
       {203.6, 0.5, 0.3, -0.8, 0, 50}},
      {{-64.65, 1.5, -2.9, -7.1, 8, 40},
       {-64.65, 3.8, -9.38, -9, 19, 31},
       {-64.65, 0.5, 0.3, -0.8, 0, 50}},
  };
  const double dt = 0.02;
  for (int preset = 1; preset <= 4; ++preset) {
    for (int mode = 1; mode <= 3; ++mode) {
      for (bool accelerating : {false, true}) {
        SCOPED_TRACE(testing::Message() << "preset " << preset << " mode " << mode
                                        << (accelerating ? " accelerating" : " coasting"));
        const Mode& m = table[preset - 1][mode - 1];
        // These starting offsets match no mode, so height, distance and limit all have some way to
        // go in every case.
        MakeCamera(preset, {1, 1, -5}, {0, 0, -6});
        carCamera::cameraMode = mode;
        CarController::actualSpeed = 12;
        const tw::Vec3 carPos(2, 0.5f, 30);
        car->transform().SetPosition(carPos);
        // Mirrors the camera's state right after MakeCamera: the offsets passed above, no pitch
        // and a field of view of 60.
        double ox = 1, oy = 1, oz = -5, lz = -6, rx = 0, fov = 60;
        tw::Vec3 expected;
        for (int i = 0; i < 60; ++i) {
          AccelerationIndicator::isAccelerating = accelerating;
          Step();
          // Order matters: offset and limit move toward the mode first, and the drop-back below
          // then works from the values already moved. Swapping the two gives other distances.
          ox += (m.ox - ox) * 2 * dt;
          oy += (m.oy - oy) * 2 * dt;
          oz += (m.oz - oz) * 2 * dt;
          lz += (m.limitZ - lz) * 2 * dt;
          rx += (m.rotX - rx) * 3 * dt;
          fov += (m.fov - fov) * 2 * dt;
          // Mode 3 takes the car's x in full and ignores the limit, so accelerating and coasting
          // must end at the same place.
          if (mode == 3) {
            expected = {carPos.x, static_cast<float>(oy), static_cast<float>(carPos.z + oz)};
          } else {
            const double rest = accelerating ? lz - 0.65 : lz + 0.4;  // speed 12 > 2.2
            // The result stays in oz, so the next step's blend toward the mode starts from the
            // dropped-back distance and the two pulls keep acting on each other.
            oz += (rest - oz) * 4 * dt;
            expected = {static_cast<float>(ox + 0.25 * carPos.x), static_cast<float>(oy),
                        static_cast<float>(carPos.z + oz)};
          }
        }
        // After 60 steps about 0.96^60, or 9 percent, of the way is still open, so a wrong factor
        // would still show. The wider tolerances allow for float rounding summed over those steps.
        ExpectNear(Position(), expected, 2e-3f);
        EXPECT_NEAR(cam->transform().eulerAngles().x, rx, 2e-2);
        EXPECT_NEAR(camera->fieldOfView, fov, 1e-3);
        world.DestroyImmediate(cam->gameObject());
        world.DestroyImmediate(car);
      }
    }
  }
}

TEST_F(CarCameraTest, AfterTheCrashItGlidesForwardForAboutPointFourSecondsThenStands) {
  MakeCamera(1, {0, 0.6f, -0.1f}, {0, 0, -0.8f});
  car->transform().SetPosition({0, 0.5f, 10});
  // The offsets equal mode 3 of preset 1, so nothing is left to blend and the glide is the only
  // motion measured from here on.
  Step(5);
  shared::GamePlayController.isGameEnded = true;
  const tw::Vec3 start = Position();
  int moving = 0;
  float lastZ = start.z;
  for (int i = 0; i < 60; ++i) {
    car->transform().Translate({0, 0, 1});  // the car goes on; the camera does not follow
    Step();
    const float dz = Position().z - lastZ;
    lastZ = Position().z;
    if (dz > 1e-6f) {
      EXPECT_NEAR(dz, 0.2f, 1e-4f);
      // The count equals the loop index only while every step so far has moved; a camera that
      // paused and set off again would fail here.
      EXPECT_EQ(moving, i) << "it moves only at the start";
      ++moving;
    }
  }
  // 0.4 to 0.44 seconds is 20 to 22 steps of 0.02, or 4 to 4.4 units of travel. The small slack is
  // for rounding in the product.
  EXPECT_GE(moving * 0.02f, 0.4f - 1e-4f);
  EXPECT_LE(moving * 0.02f, 0.44f + 1e-4f);
  EXPECT_TRUE(cam->justOnce);
  EXPECT_EQ(cam->speed, 0);
  EXPECT_NEAR(Position().x, start.x, 1e-5f);
  EXPECT_NEAR(Position().y, start.y, 1e-5f);
}

TEST_F(CarCameraTest, TheGlideFollowsTheCamerasOwnForwardAxis) {
  MakeCamera(1);
  carCamera::cameraMode = 2;
  cam->transform().SetEulerAngles({19, 0, 0});  // at the mode's angle: the blend keeps it
  shared::GamePlayController.isGameEnded = true;
  const tw::Vec3 start = Position();
  const tw::Vec3 forward = cam->transform().forward();
  Step();
  // At 19 degrees of pitch the 0.2 splits into about 0.065 down and 0.189 ahead.
  ExpectNear(Position(), start + forward * 0.2f);
  EXPECT_LT(forward.y, 0);  // pitched down: it glides down as well
}

TEST_F(CarCameraTest, CrashShakeAddsToTheGlideAndTakesItselfBack) {
  MakeCamera(1, {0, 0.6f, -0.1f}, {0, 0, -0.8f});
  car->transform().SetPosition({0, 0.5f, 10});
  Step(5);
  const tw::Vec3 start = Position();
  shared::GamePlayController.isGameEnded = true;
  // The shake lasts longer than the glide, so it is seen both on the moving camera and on the
  // standing one.
  tw::tween::ShakePosition(cam->gameObject(), {1, 1, 1}, 0.6f);  // what the car does at a crash
  float glideZ = start.z;
  float largest = 0;
  for (int i = 0; i < 40; ++i) {
    glideZ += cam->speed;  // the step moves by the speed it starts with
    Step();
    // With the glide taken out, what remains is the shake alone, which may not exceed the amount
    // of 1 on any axis.
    const tw::Vec3 off = Position() - tw::Vec3(start.x, start.y, glideZ);
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(std::fabs(off[a]), 1 + 1e-4f);
      largest = std::max(largest, std::fabs(off[a]));
    }
  }
  EXPECT_GT(largest, 0.05f);  // it did shake
  // The 40 steps last 0.8 seconds and the shake 0.6, so by now its offset must be gone, leaving
  // the plain end of the glide.
  ExpectNear(Position(), {start.x, start.y, glideZ});
  EXPECT_EQ(cam->speed, 0);
}

TEST_F(CarCameraTest, WithoutATargetItGlidesToo) {
  MakeCamera(1);
  // The run has not ended here; a missing target alone is enough to start the glide. The camera is
  // not pitched, so the 0.2 goes straight along z.
  cam->targetTrans = nullptr;
  const tw::Vec3 start = Position();
  Step();
  ExpectNear(Position(), start + tw::Vec3(0, 0, 0.2f));
}

TEST_F(CarCameraTest, ADisabledCameraStaysWhereItIs) {
  MakeCamera(1, {0, 0.6f, -0.1f}, {0, 0, -0.8f});
  Step();
  const tw::Vec3 before = Position();
  cam->SetEnabled(false);
  car->transform().SetPosition({5, 0.5f, 40});
  Step(10);
  // Compared exactly, without a tolerance: a disabled camera must not write its position at all.
  EXPECT_EQ(Position(), before);
}

TEST_F(CarCameraTest, MissingModesAreReportedAndNothingReadsPastTheList) {
  controls_test::ErrorLog log;
  MakeCamera(1, {0, 0.6f, -0.1f}, {0, 0, -0.8f});
  // Creation has chosen mode 3, which now lies one past the end of the list.
  cam->CameraModes.resize(2);
  car->transform().SetPosition({2, 0.5f, 10});
  Step(3);  // mode 3 has no entry: no blend, but the camera still follows
  // Three steps but one report: a missing mode is logged once, not on every step.
  EXPECT_EQ(log.Count("no mode 3"), 1u);
  ExpectNear(Position(), {2, 0.6f, 9.9f});
  // Mode 3 of this preset has a field of view of 50, so an untouched 60 shows that no blend took
  // place.
  EXPECT_EQ(camera->fieldOfView, 60);

  // Unlike 3, this number has no position rule either, so the camera does not even follow the car.
  carCamera::cameraMode = 7;  // not a mode: nothing moves
  const tw::Vec3 before = Position();
  car->transform().SetPosition({4, 0.5f, 20});
  Step(3);
  EXPECT_EQ(Position(), before);
  EXPECT_EQ(log.Count("no mode 7"), 1u);
}

TEST_F(CarCameraTest, WithoutAnAuthoredMoverItMovesItself) {
  MakeCamera(1, {0, 0.6f, -0.1f}, {0, 0, -0.8f});
  // With no mover set, the camera's own transform is moved, giving the usual mode 3 result: z = 5
  // - 0.1 = 4.9.
  cam->thisTransform = nullptr;
  car->transform().SetPosition({1, 0.5f, 5});
  Step();
  EXPECT_NEAR(Position().x, 1, 1e-5f);
  EXPECT_NEAR(Position().z, 5 + cam->offset.z, 1e-5f);
}
