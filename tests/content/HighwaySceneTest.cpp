// The first level as shipped: its layout matches the level's lane bounds and camera preset, the
// run puts the selected car on the road with its wheels, and driving straight ahead ends in a
// crash against a test obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShippedContentSupport.h"
#include "platform/content/Content.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/tween/Tweens.h"
#include "run/GamePlayController.h"
#include "state/SO_MainManager.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"
#include "vehicle/carCamera.h"
#include "vehicle/wheelSetsScript.h"

namespace content_test {
namespace {

// The highway's lane bounds for the player car.
constexpr float kLeft = 268.328f, kRight = 274.563f, kStartX = 271.5f;

class HighwaySceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string problem = StartShippedScene(world, prefs, "S2_Highway");
    ASSERT_TRUE(problem.empty()) << problem;
    CarController::hasCrashed = false;
  }
  void TearDown() override {
    StopShippedScene(world);
    AccelerationIndicator::isAccelerating = false;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
};

TEST_F(HighwaySceneTest, LanesCameraAndLightsFitTheLevel) {
  tw::GameObject* gc = world.Find("GameController");
  ASSERT_NE(gc, nullptr);
  auto* run = gc->GetComponent<GamePlayController>();
  ASSERT_NE(run, nullptr);
  ASSERT_GE(run->Lanes.size(), 4u);
  EXPECT_TRUE(std::is_sorted(run->Lanes.begin(), run->Lanes.end()));
  for (size_t i = 0; i < run->Lanes.size(); ++i) {
    EXPECT_GE(run->Lanes[i], kLeft);
    EXPECT_LE(run->Lanes[i], kRight);
    if (i > 0) {
      EXPECT_GE(run->Lanes[i] - run->Lanes[i - 1], 1.5f) << "lanes wide enough for a car";
    }
  }
  ASSERT_TRUE(run->playerObj) << "the run replaces a placeholder car";

  tw::GameObject* cam = world.FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(cam->GetComponent<tw::Camera>(), nullptr);
  auto* chase = cam->GetComponent<carCamera>();
  ASSERT_NE(chase, nullptr);
  ASSERT_EQ(chase->CameraModes.size(), 3u);
  // Modes 1 and 2 follow a quarter of the car's x: their offset puts the camera over the road.
  const float centre = 0.5f * (run->Lanes.front() + run->Lanes.back());
  for (int m = 0; m < 2; ++m)
    EXPECT_NEAR(chase->CameraModes[m].Offset.x + 0.25f * centre, centre, 0.1f);
  // Every run starts in mode 3, from the start values.
  EXPECT_EQ(chase->offset1, chase->CameraModes[2].Offset);
  EXPECT_EQ(chase->offsetLimit1, chase->CameraModes[2].OffsetLimit);

  EXPECT_NE(world.FindObjectOfType<tw::Light>(), nullptr);
  auto* settings = world.FindObjectOfType<tw::RenderSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->fog);
  EXPECT_NE(world.FindWithTag("ClickSound"), nullptr);
}

TEST_F(HighwaySceneTest, TheRunPutsTheSelectedCarOnTheRoad) {
  world.StepFrame();
  tw::GameObject* car = world.FindWithTag("Player");
  ASSERT_NE(car, nullptr);
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  ASSERT_NE(cars, nullptr);
  EXPECT_EQ(car->name(), cars->SelectedCar()->KeyName() + "(Clone)");
  EXPECT_NEAR(car->transform().position().x, kStartX, 1e-4f);
  EXPECT_NEAR(car->transform().position().y, 0.0f, 1e-4f);
  EXPECT_NE(car->GetComponentInChildren<wheelSetsScript>(), nullptr) << "the wheel set is mounted";
  world.StepFrame();
  EXPECT_EQ(world.Find("PlayerCar"), nullptr) << "the placeholder is gone";
}

TEST_F(HighwaySceneTest, DrivingStraightAheadCrashesIntoTraffic) {
  world.StepFrame();
  ASSERT_NE(AccelerationIndicator::Static, nullptr);
  AccelerationIndicator::Static->isAccelerationPressed = true;
  for (int i = 0; i < 3000 && !CarController::hasCrashed; ++i) world.StepFrame();
  EXPECT_TRUE(CarController::hasCrashed) << "no traffic ahead of the start position";
  EXPECT_GT(CarController::thisPosition.z, 50.0f);
}

}  // namespace
}  // namespace content_test
