// The run controller's start of a run: the selected car replaces the scene's placeholder, the
// level's lane bounds and start position are set, and the chase camera is pointed at the car.
#include "run/GamePlayController.h"

#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "state/SO_PlayerVehicles.h"
#include "vehicle/CarController.h"
#include "vehicle/carCamera.h"

TW_COMPONENT(GamePlayController) {
  t.Field("clickSound", &GamePlayController::clickSound);
  t.Field("Lanes", &GamePlayController::Lanes);
  t.Field("playerObj", &GamePlayController::playerObj);
  t.Field("camScript", &GamePlayController::camScript);
  t.Field("trafficCarDistance", &GamePlayController::trafficCarDistance);
}

namespace {

// Lane bounds and start x of a level; each name also stands for its " 1" variant.
struct LevelPlacement {
  std::string_view scene;
  float xLimitLeft, xLimitRight, xStart;
};
constexpr LevelPlacement kLevels[] = {
    {"S2_Highway", 268.328f, 274.563f, 271.5f}, {"S2_City", -89.683f, -82.957f, -86.447f},
    {"S2_Desert", -2.9f, 3.1f, 0.21f},          {"S2_Japan", -3.0f, 3.25f, 0.21f},
    {"S2_Snow", -3.0f, 3.25f, 0.21f},
};

const LevelPlacement* FindLevel(std::string_view scene) {
  for (const LevelPlacement& l : kLevels)
    if (scene == l.scene ||
        (scene.size() == l.scene.size() + 2 && scene.substr(0, l.scene.size()) == l.scene &&
         scene.substr(l.scene.size()) == " 1"))
      return &l;
  return nullptr;
}

}  // namespace

void GamePlayController::OnEnabled() {
  LanesForLaneChange = Lanes;
  isGameEnded = false;
}

void GamePlayController::OnStart() {
  // 1.
  if (tw::GameObject* click = world().FindWithTag("ClickSound"))
    clickSound = click->GetComponent<tw::AudioSource>();
  tw::Resources::UnloadUnused();
  // 2, 3.
  trafficCarDistance = 120;
  if (tw::GameObject* placeholder = playerObj.get()) {
    // Switched off first so that it takes no physics step before the end-of-frame destruction.
    placeholder->SetActive(false);
    world().Destroy(placeholder);
  }
  checkpointOffset = 2;
  checkpointWallOffset = 2;
  finalScore = 0;
  totalHighSpeed = 0;
  totalOvertakes = 0;
  distTraveled = 0;
  // 4 to 6.
  PlaceSelectedCar();
}

void GamePlayController::PlaceSelectedCar() {
  SO_PlayerVehicles* cars = SO_PlayerVehicles::Instance();
  ClassCars* selected = cars ? cars->SelectedCar() : nullptr;
  if (!selected || !selected->PlayerCar) {
    tw::Log::Error(
        "{}: the vehicle catalogue has no template for the selected car; the run has no car",
        name());
    playerObj = nullptr;
    return;
  }
  tw::GameObject* car = world().Instantiate(*selected->PlayerCar);  // enables the car at once
  playerObj = car;
  PlaceForLevel(world().activeSceneName());
  totalCash = 0;
  if (!camScript) {
    tw::Camera* main = tw::Camera::main(world());
    tw::GameObject* camObject = main ? main->gameObject() : world().FindWithTag("MainCamera");
    if (camObject) camScript = camObject->GetComponent<carCamera>();
  }
  if (camScript) camScript->targetTrans = car;
}

void GamePlayController::PlaceForLevel(const std::string& scene) {
  const LevelPlacement* level = FindLevel(scene);
  if (!level) return;  // another scene keeps the previous run's values
  CarController::yStart = playerObj->transform().localPosition().y;
  CarController::xLimitLeft = level->xLimitLeft;
  CarController::xLimitRight = level->xLimitRight;
  CarController::xStart = level->xStart;
}
