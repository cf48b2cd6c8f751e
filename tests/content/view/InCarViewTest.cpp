// The in-car view (camera mode 3) of every shipped level with every catalogue car, drawn
// offscreen at a landscape and a portrait window while the car accelerates (nose up, at speed):
// the car's own body covers only a modest share of the picture, so the road ahead reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/view/WindowSize.h"
#include "ShippedContentSupport.h"
#include "platform/content/Scenes.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "run/GamePlayController.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"
#include "vehicle/carCamera.h"

namespace content_test {
namespace {

constexpr int kCarLayer = 31;
const tw::Color kBackdrop{1, 0, 1, 1};  // a colour no car has
// At most this share of the view is the car itself.
constexpr double kMaxCovered = 0.15;

constexpr WindowSize kInCarSizes[] = {{1280, 720}, {720, 1280}};

void OnLayer(tw::GameObject* o, int layer) {
  o->SetLayer(layer);
  for (int i = 0; i < o->transform().childCount(); ++i)
    OnLayer(o->transform().GetChild(i)->gameObject(), layer);
}

double CoveredShare(const tw::PixelImage& img) {
  long covered = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const tw::Color c = img.At(x, y);
      if (std::abs(c.r - kBackdrop.r) + std::abs(c.g - kBackdrop.g) + std::abs(c.b - kBackdrop.b) >
          0.05f)
        ++covered;
    }
  return static_cast<double>(covered) / (static_cast<double>(img.width) * img.height);
}

// The shipped game with a small offscreen renderer; each level and car is loaded in turn into
// the same World, as a replay would.
class InCarView {
 public:
  // Returns "" or what went wrong.
  std::string Start() {
    GamePlayController::trafficDisabled = true;
    tw::RenderOptions o;
    o.backend = tw::RenderBackend::Offscreen;
    o.width = kInCarSizes[0].w;
    o.height = kInCarSizes[0].h;
    o.qualityLevel = 1;  // no shadows: only coverage counts
    std::string error;
    renderer = tw::InstallRenderer(world, o, &error);
    if (!renderer) return error;
    tw::PrefStore::SetCurrent(&prefs);
    tw::Resources::SetRoots(ShippedRoots());
    SO_MainManager::ResetInstance();
    SO_PlayerVehicles::ResetInstance();
    world.MakeCurrent();
    tw::InstallPhysics(world);
    tw::InstallTweens(world);
    tw::InstallInput(world, {});
    if (!tw::Content::Install(world, &error)) return error;
    return "";
  }
  // Loads the scene with the car chosen before the run places it.
  std::string Load(const std::string& scene, int car) {
    SO_PlayerVehicles::Instance()->CurVehicleId = car;
    GamePlayController::isGameEnded = false;
    if (!world.LoadSceneNow(scene)) return "scene " + scene + " did not load";
    return "";
  }
  ~InCarView() {
    StopShippedScene(world);
    GamePlayController::trafficDisabled = false;
    GamePlayController::isGameEnded = false;
    AccelerationIndicator::isAccelerating = false;
  }

  // The car's share of the view at each size after two seconds at full throttle in mode 3;
  // empty when the scene has no run and chase camera.
  std::vector<double> Measure() {
    tw::GameObject* gc = world.Find("GameController");
    auto* run = gc ? gc->GetComponent<GamePlayController>() : nullptr;
    tw::GameObject* camObject = world.FindWithTag("MainCamera");
    auto* chase = camObject ? camObject->GetComponent<carCamera>() : nullptr;
    if (!run || !chase) return {};
    // Nothing but the car is drawn, from the start (the settling frames cost nothing then).
    auto* cam = camObject->GetComponent<tw::Camera>();
    cam->cullingMask = 1 << kCarLayer;
    world.StepFrame();  // the run replaces the placeholder with the selected car
    tw::GameObject* car = run->playerObj.get();
    EXPECT_NE(car, nullptr);
    if (!car) return {};
    OnLayer(car, kCarLayer);
    // Full throttle on an empty road (the frames meanwhile drawn small, they are not looked at).
    if (AccelerationIndicator::Static) AccelerationIndicator::Static->isAccelerationPressed = true;
    renderer->SetResolution(64, 36, false);
    for (int i = 0; i < 100; ++i) world.StepFrame();
    EXPECT_FALSE(GamePlayController::isGameEnded);
    EXPECT_GT(CarController::actualSpeed, 3.0f) << "driving at speed";
    EXPECT_EQ(carCamera::cameraMode, 3);
    EXPECT_NEAR(cam->fieldOfView, chase->CameraModes[2].FieldOfView, 0.5f);
    cam->clearFlags = tw::CameraClear::SolidColor;
    cam->backgroundColor = kBackdrop;
    std::vector<double> shares;
    for (const WindowSize& s : kInCarSizes) {
      renderer->SetResolution(s.w, s.h, false);
      world.StepFrame();
      tw::PixelImage img;
      EXPECT_TRUE(renderer->ReadPixels(img));
      shares.push_back(CoveredShare(img));
    }
    return shares;
  }

  tw::PrefStore prefs;  // in memory
  tw::World world;
  tw::Renderer* renderer = nullptr;
};

TEST(InCarView, TheCarCoversAModestShareOfTheViewInBothOrientations) {
  std::vector<std::string> scenes;
  std::string error;
  tw::Resources::SetRoots(ShippedRoots());
  ASSERT_TRUE(tw::Scenes::ReadBuildList(&scenes, &error)) << error;
  InCarView view;
  ASSERT_EQ(view.Start(), "");
  const size_t cars = SO_PlayerVehicles::Instance()->ClsCars.size();
  ASSERT_GT(cars, 0u);
  int levels = 0;
  for (const std::string& scene : scenes) {
    bool level = false;
    for (size_t car = 0; car < cars; ++car) {
      ASSERT_EQ(view.Load(scene, static_cast<int>(car)), "");
      const std::string name = SO_PlayerVehicles::Instance()->SelectedCar()->PlayerCar->name();
      const std::vector<double> shares = view.Measure();
      if (shares.empty()) break;  // not a driving level
      level = true;
      for (size_t i = 0; i < shares.size(); ++i) {
        std::printf("%-12s %-10s %4dx%-4d covered %4.1f %%\n", scene.c_str(), name.c_str(),
                    kInCarSizes[i].w, kInCarSizes[i].h, shares[i] * 100);
        EXPECT_LE(shares[i], kMaxCovered)
            << scene << ", " << name << " at " << kInCarSizes[i].w << "x" << kInCarSizes[i].h;
        EXPECT_GT(shares[i], 0.01) << scene << ", " << name << ": the hood is still in view";
      }
    }
    levels += level;
  }
  EXPECT_GE(levels, 5) << "every level of the build list is measured";
}

}  // namespace
}  // namespace content_test
