// The chase camera on the shipped levels: the mode chosen with the HUD's camera button survives
// the HUD's replay (and a new run from the menu starts in mode 3), and a shipped truck standing
// between the camera and the car fades while one elsewhere on the road is left as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedContentSupport.h"
#include "hud/UiGamePlay.h"
#include "platform/content/Scenes.h"
#include "platform/render/MeshRenderer.h"
#include "run/GamePlayController.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/carCamera.h"

namespace content_test {
namespace {

// One shipped level, headless, torn down with the class-wide values put back.
class Level {
 public:
  explicit Level(const std::string& scene) { problem = StartShippedScene(world, prefs, scene); }
  ~Level() {
    StopShippedScene(world);
    GamePlayController::isGameEnded = false;
    GamePlayController::trafficDisabled = false;
    AccelerationIndicator::isAccelerating = false;
    carCamera::cameraMode = 3;
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.StepFrame();
  }
  // A HUD button pressed as the player presses it (the handler goes by the button's name).
  void Press(const std::string& button) {
    auto* hud = world.FindObjectOfType<UiGamePlay>();
    ASSERT_NE(hud, nullptr);
    tw::GameObject* b = world.FindIncludingInactive(button);
    ASSERT_NE(b, nullptr) << button;
    hud->FncBtnPress(b);
  }
  carCamera* Chase() const {
    tw::GameObject* cam = world.FindWithTag("MainCamera");
    return cam ? cam->GetComponent<carCamera>() : nullptr;
  }

  std::string problem;
  tw::PrefStore prefs;  // in memory
  tw::World world;
};

std::vector<std::string> Levels() {
  std::vector<std::string> scenes, levels;
  std::string error;
  tw::Resources::SetRoots(ShippedRoots());
  EXPECT_TRUE(tw::Scenes::ReadBuildList(&scenes, &error)) << error;
  for (const std::string& s : scenes)
    if (s.rfind("S2_", 0) == 0) levels.push_back(s);
  return levels;
}

TEST(ChaseView, TheHudsReplayKeepsTheCameraModeOnEveryLevel) {
  const std::vector<std::string> levels = Levels();
  ASSERT_GE(levels.size(), 5u);
  for (const std::string& level : levels) {
    SCOPED_TRACE(level);
    Level l(level);
    ASSERT_EQ(l.problem, "");
    l.Step(5);
    ASSERT_NE(l.Chase(), nullptr);
    EXPECT_EQ(carCamera::cameraMode, 3) << "a run from the menu starts in the car";
    l.Press("Btn_ChangeCamera");
    l.Press("Btn_ChangeCamera");
    ASSERT_EQ(carCamera::cameraMode, 2);
    l.Step(50);
    l.Press("Btn_Replay");
    l.Step(3);
    EXPECT_EQ(l.world.activeSceneName(), level);
    EXPECT_EQ(carCamera::cameraMode, 2);
    // Framed as mode 2 from the start of the new run, not gliding out of the car.
    EXPECT_NEAR(l.Chase()->transform().position().y, l.Chase()->CameraModes[1].Offset.y, 0.05f);
    l.Press("Btn_MainMenu");
    l.Step(2);
    l.world.LoadScene(level);  // a level button of the menu
    l.Step(2);
    EXPECT_EQ(carCamera::cameraMode, 3);
  }
}

TEST(ChaseView, AShippedTruckBetweenTheCameraAndTheCarFades) {
  GamePlayController::trafficDisabled = true;  // only the trucks placed here
  Level l("S2_Highway");
  ASSERT_EQ(l.problem, "");
  auto& world = l.world;
  l.Step(5);
  l.Press("Btn_ChangeCamera");  // mode 1, behind the car
  l.Step(100);
  carCamera* chase = l.Chase();
  ASSERT_NE(chase, nullptr);
  tw::GameObject* car = chase->targetTrans.get();
  ASSERT_NE(car, nullptr);
  tw::GameObject* semi = tw::Resources::LoadTemplate("Traffic/DeliverySemi");
  ASSERT_NE(semi, nullptr);
  const tw::Vec3 eye = chase->transform().position();
  const tw::Vec3 carPos = car->transform().position();
  // Half way between camera and car, and one lane over, well ahead.
  tw::GameObject* between =
      world.Instantiate(*semi, {carPos.x, carPos.y, (eye.z + carPos.z) / 2}, tw::Quat(1, 0, 0, 0));
  tw::GameObject* aside =
      world.Instantiate(*semi, {carPos.x + 6, carPos.y, carPos.z + 40}, tw::Quat(1, 0, 0, 0));
  l.Step(10);
  const auto parts = between->GetComponentsInChildren<tw::MeshRenderer>();
  ASSERT_FALSE(parts.empty());
  for (tw::MeshRenderer* r : parts) EXPECT_LT(r->fade, 1) << r->gameObject()->name();
  for (tw::MeshRenderer* r : aside->GetComponentsInChildren<tw::MeshRenderer>())
    EXPECT_EQ(r->fade, 1) << r->gameObject()->name();
  for (tw::MeshRenderer* r : car->GetComponentsInChildren<tw::MeshRenderer>())
    EXPECT_EQ(r->fade, 1) << "the player's car: " << r->gameObject()->name();
}

}  // namespace
}  // namespace content_test
