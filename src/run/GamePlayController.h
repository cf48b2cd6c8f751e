// The run controller on the scene object "GameController": at the start of a run it replaces
// the scene's placeholder car with the selected car, sets the level's lane bounds and start
// position, and points the chase camera at the car; it publishes whether the run has ended.
//
// Not built yet (the traffic run issue adds them to this class): traffic spawning and the
// "OnGameStart" message, distance, checkpoints, score, the in-run texts, the end-of-run cash
// (onGameEnd on CarController::gameEnded) and the checkpoint wall.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tw {
class AudioSource;
}
class carCamera;

class GamePlayController : public tw::Component {
 public:
  // ---- authored
  tw::Ref<tw::AudioSource> clickSound;  // replaced at the start by the "ClickSound" object's
  std::vector<float> Lanes;             // x of the traffic lanes, scene units
  tw::Ref<tw::GameObject> playerObj;    // the placeholder car; the run's car after the start
  tw::Ref<carCamera> camScript;         // found on the main camera when unset
  float trafficCarDistance = 0;         // spawn distance ahead of the car; 120 at the start

  // ---- class-wide state of the run
  static inline bool isGameEnded = false;  // the run has ended by a crash
  static inline std::vector<float> LanesForLaneChange;
  static inline double checkpointOffset = 0;  // km of the next checkpoint
  static inline double distTraveled = 0;      // km, this run
  static inline float finalScore = 0;
  static inline float totalHighSpeed = 0;  // seconds above speed 10
  static inline float totalOvertakes = 0;
  static inline int totalCash = 0;

  void OnEnabled() override;
  void OnStart() override;

 private:
  // Start-of-run steps: the car copy, the level placement and the camera target.
  void PlaceSelectedCar();
  void PlaceForLevel(const std::string& scene);

  double checkpointWallOffset = 0;  // km
};
