// The chase camera keeps the car in sight and the player's choice of view: vehicles between the
// camera and the car fade (the ones the camera is in vanish at once) and come back afterwards,
// others are untouched; a replay keeps the camera mode, any other scene change starts in mode 3.
#include "ControlsTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

using controls_test::ControlsTest;

namespace {

// Drives its object ahead in physics steps that come after the camera's, as the car's motion
// does (the physics world moves the car once every hook has run).
class DriveAhead : public tw::Component {
 public:
  float perStep = 0;
  void OnPhysicsStep() override { transform().Translate({0, 0, perStep}); }
};

class CarCameraView : public ControlsTest {
 protected:
  // A camera following a 1 x 0.6 x 2.4 car at the origin from (0, 1.8, -8), mode 1 of preset 1
  // with the blend already at rest.
  void SetUp() override {
    ControlsTest::SetUp();
    tw::GameObject* o = Authoring("Main Camera");
    o->SetTag("MainCamera");
    o->AddComponent<tw::Camera>();
    cam = o->AddComponent<carCamera>();
    cam->CameraModes = carCamera::PresetModes(1);
    cam->CameraModes[0].Offset = {0, 1.8f, -8};
    cam->CameraModes[0].OffsetLimit = {0, 0, -8};
    cam->offset1 = cam->CameraModes[0].Offset;
    cam->offsetLimit1 = cam->CameraModes[0].OffsetLimit;
    cam->accCameraOff = cam->brakeCameraOff = 0;
    o->SetActive(true);
    o->transform().SetEulerAngles({8, 0, 0});
    carCamera::cameraMode = 1;
    car = Vehicle("Car", "Player", {0, 0.3f, 0}, {1, 0.6f, 2.4f});
    cam->targetTrans = car;
    Step();
  }

  // A root object with one box mesh child of that size, like a traffic template.
  tw::GameObject* Vehicle(const std::string& name, const std::string& tag, tw::Vec3 position,
                          tw::Vec3 size) {
    tw::GameObject* root = world.CreateObject(name);
    root->SetTag(tag);
    root->transform().SetPosition(position);
    tw::GameObject* body = world.CreateObject("Body", &root->transform());
    body->transform().SetLocalScale(size);
    body->AddComponent<tw::MeshRenderer>()->primitive = tw::PrimitiveShape::Box;
    return root;
  }
  static float FadeOf(tw::GameObject* vehicle) {
    return vehicle->GetComponentInChildren<tw::MeshRenderer>()->fade;
  }

  carCamera* cam = nullptr;
  tw::GameObject* car = nullptr;
};

TEST_F(CarCameraView, OnlyVehiclesInTheWayFade) {
  struct Case {
    const char* name;
    const char* tag;
    tw::Vec3 position, size;
    float fade;  // after half a second
  };
  const Case cases[] = {
      {"a truck between the camera and the car", "trafficCar", {0, 1, -4}, {1.4f, 2, 6},
       carCamera::kOccluderFade},
      {"a small car hiding the car's lower half", "trafficCar", {0, 0.3f, -2}, {1, 0.6f, 1},
       carCamera::kOccluderFade},
      {"an opponent between them", "opponents", {0.3f, 0.5f, -4}, {1, 0.6f, 2.4f},
       carCamera::kOccluderFade},
      {"a truck the camera is in", "trafficCar", {0.5f, 1, -7}, {1.4f, 2.5f, 6}, 0},
      {"a truck brushing past the camera", "trafficCar", {0.9f, 1, -8}, {1, 2, 4}, 0},
      {"a bus right beside the camera", "trafficCar", {2, 1, -8}, {1.4f, 2.5f, 6},
       carCamera::kOccluderFade},
      {"a truck in the next lane", "trafficCar", {3.5f, 1, -4}, {1.4f, 2, 6}, 1},
      {"a truck ahead of the car", "trafficCar", {0, 1, 8}, {1.4f, 2, 6}, 1},
      {"a truck behind the camera", "trafficCar", {0, 1, -16}, {1.4f, 2, 6}, 1},
      {"scenery in the way", "", {0, 1, -4}, {1.4f, 2, 6}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw::GameObject* v = Vehicle("Truck", c.tag, c.position, c.size);
    Step(25);
    EXPECT_FLOAT_EQ(FadeOf(v), c.fade);
    EXPECT_FLOAT_EQ(FadeOf(car), 1) << "the player's car is never faded";
    world.DestroyImmediate(v);
  }
}

// Alongside the camera, clear of the lines of sight and of the camera itself: a long bus that
// takes up a third of the view is a ghost, a car there is drawn in full.
TEST_F(CarCameraView, AVehicleTakingUpMuchOfTheViewIsAGhost) {
  struct Case {
    const char* name;
    tw::Vec3 position, size;
    float fade;
  };
  const Case cases[] = {
      {"a long bus", {2.3f, 1.6f, -2}, {1.4f, 3.2f, 12}, carCamera::kOccluderFade},
      {"a car", {2.3f, 0.5f, -6}, {1.4f, 1, 4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tw::GameObject* v = Vehicle("Vehicle", "trafficCar", c.position, c.size);
    Step(25);
    EXPECT_FLOAT_EQ(FadeOf(v), c.fade);
    world.DestroyImmediate(v);
  }
}

TEST_F(CarCameraView, AVehicleTheCameraEntersGoesAtOnceAndComesBackOnceItIsPast) {
  tw::GameObject* truck = Vehicle("Truck", "trafficCar", {0.5f, 1, 20}, {1.4f, 2.5f, 6});
  Step();
  EXPECT_EQ(FadeOf(truck), 1);
  truck->transform().SetPosition({0.5f, 1, -7});  // the camera is inside it now
  Step();
  EXPECT_EQ(FadeOf(truck), 0) << "not a single frame of its side";
  truck->transform().SetPosition({0.5f, 1, -4});  // in front of the camera, hiding the car
  Step();
  EXPECT_GT(FadeOf(truck), 0);
  EXPECT_LE(FadeOf(truck), carCamera::kOccluderFade);
  truck->transform().SetPosition({0.5f, 1, 8});  // out of the way, ahead of the car
  int frames = 0;
  while (FadeOf(truck) < 1 && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_EQ(FadeOf(truck), 1);
  // From the ghost to in full in a fraction of a second, not in one jump.
  EXPECT_GT(frames, 3);
  EXPECT_LT(frames * controls_test::kDt, 0.25f);
}

TEST_F(CarCameraView, EveryDrawnPartOfTheVehicleFades) {
  tw::GameObject* truck = Vehicle("Truck", "trafficCar", {0, 1, -4}, {1.4f, 2, 6});
  tw::GameObject* lamp = Vehicle("Lamp", "", {0, 0, 0}, {0.2f, 0.1f, 0.05f});
  lamp->transform().SetParent(&truck->transform(), false);
  Step(25);
  for (tw::MeshRenderer* r : truck->GetComponentsInChildren<tw::MeshRenderer>())
    EXPECT_FLOAT_EQ(r->fade, carCamera::kOccluderFade) << r->gameObject()->name();
}

TEST_F(CarCameraView, SwitchingTheCameraOffOrLosingTheCarShowsEverythingAgain) {
  tw::GameObject* a = Vehicle("Truck", "trafficCar", {0, 1, -4}, {1.4f, 2, 6});
  Step(25);
  ASSERT_LT(FadeOf(a), 1);
  cam->SetEnabled(false);  // the race's camera stop
  EXPECT_EQ(FadeOf(a), 1);
  cam->SetEnabled(true);
  Step(25);
  ASSERT_LT(FadeOf(a), 1);
  cam->targetTrans = nullptr;  // no car to keep in sight
  Step(25);
  EXPECT_EQ(FadeOf(a), 1);
}

TEST_F(CarCameraView, AVehicleThatStopsBeingTrafficIsDrawnInFull) {
  tw::GameObject* a = Vehicle("Truck", "trafficCar", {0, 1, -4}, {1.4f, 2, 6});
  Step(25);
  ASSERT_LT(FadeOf(a), 1);
  a->SetTag("");
  world.CreateObject("Spawned");  // the list is looked at again when objects come or go
  Step();
  EXPECT_EQ(FadeOf(a), 1);
}

// The in-car view sits where the car's template marks it: at once when the car arrives, scaled
// with the car, and the blend out to the other modes and back follows the usual rule.
TEST_F(CarCameraView, TheInCarViewSitsAtTheCarsOwnPoint) {
  struct Case {
    const char* name;
    float scale;
    tw::Vec3 expected;  // camera position for a car at (1, 0, 50)
  };
  const Case cases[] = {{"as authored", 1, {1, 0.9f, 50.4f}}, {"a car scaled down", 0.5f, {1, 0.45f, 50.2f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    carCamera::cameraMode = 3;
    tw::GameObject* other = Vehicle("Kestrel(Clone)", "Player", {1, 0, 50}, {1, 0.6f, 2.4f});
    other->transform().SetLocalScale(tw::Vec3(c.scale));
    tw::GameObject* point = world.CreateObject(carCamera::kInCarViewName, &other->transform());
    point->transform().SetLocalPosition({0, 0.9f, 0.4f});
    cam->targetTrans = other;
    Step();
    const tw::Vec3 p = cam->transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    Step(50);  // no drift toward the level's own mode 3 offsets
    EXPECT_NEAR(cam->transform().position().y, c.expected.y, 1e-4f);
    // Out to mode 1: the height blends from the car's point toward mode 1's (factor 2Δt).
    carCamera::NextCameraMode();
    Step();
    const float m1 = cam->CameraModes[0].Offset.y;
    EXPECT_NEAR(cam->offset.y, c.expected.y + (m1 - c.expected.y) * 0.04f, 1e-4f);
    Step(200);
    EXPECT_NEAR(cam->offset.y, m1, 1e-3f);
    // And back in: toward the car's point again.
    carCamera::cameraMode = 3;
    Step(300);
    EXPECT_NEAR(cam->transform().position().y, c.expected.y, 1e-3f);
    world.DestroyImmediate(other);
  }
}

TEST_F(CarCameraView, FromInsideTheCarOnlyAVehicleTheCameraIsInGoes) {
  carCamera::cameraMode = 3;
  Step(100);
  const tw::Vec3 eye = cam->transform().position();
  tw::GameObject* ahead = Vehicle("Truck", "trafficCar", eye + tw::Vec3(0, 0, 2.5f), {1.4f, 2, 3});
  tw::GameObject* beside = Vehicle("Bus", "trafficCar", eye + tw::Vec3(1.8f, 0, 0), {1.4f, 2, 6});
  Step(25);
  EXPECT_EQ(FadeOf(ahead), 1) << "the vehicle about to be hit stays in full";
  EXPECT_EQ(FadeOf(beside), 1);
  beside->transform().SetPosition(eye + tw::Vec3(0.8f, 0, 0));
  Step();
  EXPECT_EQ(FadeOf(beside), 0);
}

TEST_F(CarCameraView, TheFrameShowsTheCameraWhereTheCarIsNowNotOneStepBehind) {
  for (int mode : {3, 1, 2}) {
    SCOPED_TRACE(mode);
    carCamera::cameraMode = mode;
    auto* drive = car->AddComponent<DriveAhead>();
    drive->perStep = 0.6f;  // 30 units a second
    Step(100);
    const float gap = cam->transform().position().z - car->transform().position().z;
    EXPECT_NEAR(gap, cam->offset.z, 1e-3f);
    world.DestroyImmediate(drive);
  }
}

TEST_F(CarCameraView, ACarWithoutAnInCarPointUsesTheLevelsModeThree) {
  carCamera::cameraMode = 3;
  Step(300);
  EXPECT_NEAR(cam->transform().position().y, cam->CameraModes[2].Offset.y, 1e-3f);
  EXPECT_NEAR(cam->offset.z, cam->CameraModes[2].Offset.z, 1e-3f);
}

// A chase camera like the levels' (the highway's modes for "Level", preset 1 for the others).
void BuildChaseCamera(tw::World& w, const std::string& scene) {
  tw::GameObject* o = w.CreateObject("Main Camera");
  o->SetActive(false);
  o->SetTag("MainCamera");
  o->AddComponent<tw::Camera>()->fieldOfView = 50;
  auto* c = o->AddComponent<carCamera>();
  c->CameraModes = carCamera::PresetModes(scene == "Level" ? 3 : 1);
  c->offset1 = c->CameraModes[2].Offset;
  c->offsetLimit1 = c->CameraModes[2].OffsetLimit;
  o->SetActive(true);
  c->targetTrans = w.CreateObject("Car");
}

// Scenes built by a stand-in loader: every scene but "Menu" has a chase camera.
class CameraModeAcrossLoads : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    world.SetSceneBuilder([](tw::World& w, const std::string& scene) {
      if (scene != "Menu") BuildChaseCamera(w, scene);
      return true;
    });
  }
  carCamera* Cam() const { return world.FindObjectOfType<carCamera>(); }
};

TEST_F(CameraModeAcrossLoads, AReplayKeepsTheModeAndFramesItAtOnce) {
  ASSERT_TRUE(world.LoadSceneNow("Level"));
  Step();
  EXPECT_EQ(carCamera::cameraMode, 3);
  for (int mode : {1, 2}) {
    carCamera::NextCameraMode();
    ASSERT_EQ(carCamera::cameraMode, mode);
    Step(5);
    world.LoadScene(world.activeSceneName());  // what Btn_Replay does
    Step();  // the switch comes at the end of this frame
    SCOPED_TRACE(mode);
    EXPECT_EQ(carCamera::cameraMode, mode);
    const ClassCameraMode m = carCamera::PresetModes(3)[static_cast<size_t>(mode - 1)];
    EXPECT_EQ(Cam()->offset.y, m.Offset.y);
    EXPECT_NEAR(Cam()->transform().eulerAngles().x, m.TargetRotation.x, 1e-3f);
    EXPECT_FLOAT_EQ(Cam()->myCamera->fieldOfView, m.FieldOfView);
    Step();  // the new run's first step puts the camera where that mode has it
    EXPECT_NEAR(Cam()->transform().position().y, m.Offset.y, 1e-4f);
  }
  carCamera::NextCameraMode();  // back to 3, and it stays 3 on a replay as well
  world.LoadScene(world.activeSceneName());
  Step();
  EXPECT_EQ(carCamera::cameraMode, 3);
}

TEST_F(CameraModeAcrossLoads, AnyOtherSceneChangeStartsInModeThree) {
  ASSERT_TRUE(world.LoadSceneNow("Level"));
  carCamera::cameraMode = 1;
  Step();
  world.LoadScene("Other");  // another level
  Step();
  EXPECT_EQ(carCamera::cameraMode, 3);
  carCamera::cameraMode = 2;
  world.LoadScene("Menu");  // through the menu and back to the same level: a new run
  Step();
  world.LoadScene("Other");
  Step();
  EXPECT_EQ(carCamera::cameraMode, 3);
}

TEST_F(CameraModeAcrossLoads, ACameraRemadeWithinASceneStartsInModeThree) {
  ASSERT_TRUE(world.LoadSceneNow("Level"));
  carCamera::cameraMode = 1;
  world.DestroyImmediate(Cam()->gameObject());
  BuildChaseCamera(world, "Level");  // same frame, same scene, but no scene was loaded
  Step();
  EXPECT_EQ(carCamera::cameraMode, 3);
}

}  // namespace
