// Every level of the build list driven 25 km at full throttle without traffic, in the fastest car
// fully upgraded: after every physics step a road tile and the ground lie under the car, and the
// road runs on without a gap from the camera as far as the camera can see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ShippedContentSupport.h"
#include "ShippedLists.h"
#include "environment/Visibility.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "run/GamePlayController.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"

namespace content_test {
namespace {

constexpr float kDistance = 25000;   // scene units: 25 km
constexpr float kGroundReach = 50;   // the ground reaches at least this far either side of the car
constexpr float kSurfaceTop = 0.1f;  // a surface under the car starts no higher than this

// A renderer's world box, if it is drawn now.
bool DrawnBounds(const tw::MeshRenderer* r, tw::Bounds& out) {
  return r && r->isActiveAndEnabled() && r->WorldBounds(out);
}

bool Under(const tw::Bounds& b, float x0, float x1, float z, float carY) {
  const tw::Vec3 mn = b.min(), mx = b.max();
  return mn.x <= x0 && mx.x >= x1 && mn.z <= z && mx.z >= z && mn.y <= carY + kSurfaceTop &&
         mn.y > carY - 1;
}

struct Tile {
  tw::GameObject* object;
  // The renderers of the tile that run its whole length: the road (and, on most levels, the
  // ground beside it).
  std::vector<tw::MeshRenderer*> surfaces;
};

class EndlessRoadTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    GamePlayController::trafficDisabled = true;  // as `torqway sim --no-traffic`
    CarController::hasCrashed = false;
    const std::string problem =
        StartShippedScene(world, prefs, GetParam(), [this] { PickFastCar(); });
    ASSERT_TRUE(problem.empty()) << problem;
  }
  void TearDown() override {
    StopShippedScene(world);
    GamePlayController::trafficDisabled = false;
    AccelerationIndicator::isAccelerating = false;
  }

  // The catalogue's fastest car with its speed fully upgraded: the fewest steps to 25 km.
  void PickFastCar() {
    SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
    ASSERT_NE(cars, nullptr);
    ASSERT_FALSE(cars->ClsCars.empty());
    int best = 0;
    for (size_t i = 0; i < cars->ClsCars.size(); ++i)
      if (cars->ClsCars[i].MaxSpeed > cars->ClsCars[best].MaxSpeed) best = static_cast<int>(i);
    cars->CurVehicleId = best;
    cars->ClsCars[best].CurSpeed = cars->ClsCars[best].MaxSpeed;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
};

TEST_P(EndlessRoadTest, TwentyFiveKilometresOnAnUnbrokenRoad) {
  world.StepFrame();
  tw::GameObject* roadRow = world.Find("Road");
  Visibility* row = roadRow ? roadRow->GetComponent<Visibility>() : nullptr;
  ASSERT_NE(row, nullptr) << "no recycled road (an object \"Road\" with Visibility)";
  ASSERT_GT(row->TerrainSize, 0);
  const float S = row->TerrainSize;
  tw::GameObject* cam = world.FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  const tw::Camera* lens = cam->GetComponent<tw::Camera>();
  ASSERT_NE(lens, nullptr);
  // As far as anything can be told apart: the far plane, or the end of the fog before it.
  float sight = lens->farClipPlane;
  if (const auto* settings = world.FindObjectOfType<tw::RenderSettings>();
      settings && settings->fog)
    sight = std::min(sight, settings->fogEndDistance);

  std::vector<Tile> tiles;
  for (const auto& ref : row->LevelF) {
    ASSERT_TRUE(ref) << "a tile of the row is missing";
    Tile t{ref.get(), {}};
    for (tw::MeshRenderer* r : t.object->GetComponentsInChildren<tw::MeshRenderer>(true)) {
      tw::Bounds b;
      if (r->WorldBounds(b) && b.size().z >= 0.99f * S) t.surfaces.push_back(r);
    }
    ASSERT_FALSE(t.surfaces.empty()) << t.object->name() << " has no road surface";
    tiles.push_back(t);
  }
  // Anything wide enough to be the ground beside the road, wherever it lies now.
  std::vector<tw::MeshRenderer*> wide;
  for (tw::MeshRenderer* r : world.FindObjectsOfType<tw::MeshRenderer>(true)) {
    tw::Bounds b;
    if (r->WorldBounds(b) && b.size().x >= 2 * kGroundReach) wide.push_back(r);
  }

  ASSERT_NE(AccelerationIndicator::Static, nullptr);
  AccelerationIndicator::Static->isAccelerationPressed = true;
  GamePlayController* run = world.FindObjectOfType<GamePlayController>();
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(run->playerObj);
  tw::GameObject* car = run->playerObj.get();
  const float startZ = car->transform().position().z;
  std::vector<float> starts;
  tw::Bounds b;
  long step = 0;
  for (; car->transform().position().z - startZ < kDistance; ++step) {
    ASSERT_LT(step, 400000) << "the car stalled at z " << car->transform().position().z;
    world.StepFrame();
    ASSERT_FALSE(CarController::hasCrashed) << "crashed at z " << car->transform().position().z;
    const tw::Vec3 p = car->transform().position();
    const float camZ = cam->transform().position().z;

    bool road = false;
    starts.clear();
    for (const Tile& t : tiles) {
      bool drawn = false;
      for (tw::MeshRenderer* r : t.surfaces)
        if (DrawnBounds(r, b)) {
          drawn = true;
          road = road || Under(b, p.x, p.x, p.z, p.y);
        }
      if (drawn) starts.push_back(t.object->transform().position().z);
    }
    ASSERT_TRUE(road) << "no road under the car at x " << p.x << ", z " << p.z << " (step " << step
                      << ")";
    bool ground = false;
    for (tw::MeshRenderer* r : wide)
      if (DrawnBounds(r, b) && Under(b, p.x - kGroundReach, p.x + kGroundReach, p.z, p.y)) {
        ground = true;
        break;
      }
    ASSERT_TRUE(ground) << "no ground beside the car at z " << p.z << " (step " << step << ")";

    // From the tile under the camera, each drawn tile starts where the one before ends, until
    // the road reaches out of sight.
    std::sort(starts.begin(), starts.end());
    auto at = std::find_if(starts.begin(), starts.end(),
                           [&](float z) { return z <= camZ && camZ < z + S; });
    ASSERT_NE(at, starts.end()) << "no road under the camera at z " << camZ << " (step " << step
                                << ")";
    float end = *at + S;
    for (++at; end < camZ + sight; ++at) {
      ASSERT_NE(at, starts.end()) << "the road ends at z " << end << ", " << end - camZ
                                  << " ahead of the camera (sight " << sight << ", step " << step
                                  << ")";
      ASSERT_NEAR(*at, end, 0.01f)
          << "a gap or an overlap at z " << end << " (step " << step << ")";
      end = *at + S;
    }
  }
  EXPECT_GT(step, 1000);
}

INSTANTIATE_TEST_SUITE_P(BuildList, EndlessRoadTest, ::testing::ValuesIn(BuildListLevels()),
                         [](const auto& info) { return TestNameOf(info.param); });

TEST(BuildList, NamesItsLevelScenes) {
  EXPECT_EQ(BuildListProblem(), "");
  const std::vector<std::string> levels = BuildListLevels();
  // Every scene named as a level is found as one (the tables over the levels depend on it).
  for (const std::string& scene : BuildListScenes()) {
    if (scene.rfind("S2_", 0) == 0) {
      EXPECT_NE(std::find(levels.begin(), levels.end(), scene), levels.end()) << scene;
    }
  }
  EXPECT_GE(levels.size(), 5u);
  for (const std::string& scene : levels) EXPECT_NE(scene, "S1_MainMenu");
}

}  // namespace
}  // namespace content_test
