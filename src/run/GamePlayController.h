// The run controller on the scene object "GameController": it starts a run (the selected car,
// the level's lane bounds, the first traffic and the checkpoint wall), spawns traffic ahead of
// the car, measures distance, checkpoints, score and high-speed time, keeps the in-run texts,
// and turns the run's totals into cash when the car crashes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"

namespace tw {
class AudioSource;
class TextMesh;
}  // namespace tw
class carCamera;
class UiGamePlay;

class GamePlayController final : public tw::Component {
 public:
  // ---- authored
  tw::Ref<tw::AudioSource> clickSound;  // replaced at the start by the "ClickSound" object's
  float TrafficLimit = 0;               // most traffic cars alive at once; overwritten by speed
  int SpawnsPerSecond = 1;   // spawn tier 1, 2 or 3; overwritten by speed every physics step
  std::vector<float> Lanes;  // x of the traffic lanes, scene units
  std::vector<tw::Ref<tw::GameObject>> trafficCars;  // traffic templates, used in turn
  tw::Ref<tw::GameObject> playerObj;    // the placeholder car; the run's car after the start
  tw::Ref<tw::GameObject> gameEndMenu;  // shown when a crash ends the run
  // In-world copies of the HUD texts (a text and its outline copy); any may be unset.
  tw::Ref<tw::TextMesh> distanceText, distanceTextOut, speedText, speedTextOut, gameOverTxt,
      scoreText, scoreTextOut, overtakesText, highSpeedText, highSpeedTextOut, textKmh;
  tw::Ref<tw::GameObject> HighSpeedUi, OvertakesUi, inGameUI;  // badges and the in-run group
  tw::Ref<carCamera> camScript;  // found on the main camera when unset
  float trafficCarDistance = 0;  // spawn distance ahead of the car, scene units; 120 at the start
  float ActualCarspeed = 0;      // copy of shared::CarController.actualSpeed made every physics step
  float trafficCarY = 0;         // height at which traffic cars are placed, scene units

  // ---- run-time
  double checkpointWallOffset = 0;  // km
  int checkpointReward = 0;
  bool canGiveCheckpoint = false;
  tw::Ref<tw::TextMesh> checkpointText;         // text of the current checkpoint message
  tw::Ref<tw::GameObject> checkpointParticles;  // the current checkpoint message object
  tw::Ref<tw::GameObject> checkpointWall;       // the wall copy
  float lastPickedLane = 0;                     // lane of the last spawned car
  int nextCarSpawnIndex = 0;                    // next index into trafficCars
  float highSpeedBonusCounter = 0;              // seconds of the current high-speed streak
  bool alreadySetEndScoreStats = false;

  // ---- class-wide state of the run under its own names (shared/GamePlayControllerState.h)
  static inline bool& isGameEnded = shared::GamePlayController.isGameEnded;
  static inline std::vector<float>& LanesForLaneChange = shared::GamePlayController.LanesForLaneChange;
  static inline double& checkpointOffset = shared::GamePlayController.checkpointOffset;
  static inline int& checkpointsCount = shared::GamePlayController.checkpointsCount;
  static inline double& distanceTravelled = shared::GamePlayController.distanceTravelled;
  static inline int& checkpointsCash = shared::GamePlayController.checkpointsCash;
  static inline int& distanceCash = shared::GamePlayController.distanceCash;
  static inline int& highSpeedCash = shared::GamePlayController.highSpeedCash;
  static inline int& overtakesCash = shared::GamePlayController.overtakesCash;
  static inline int& totalCash = shared::GamePlayController.totalCash;
  static inline double& distTraveled = shared::GamePlayController.distTraveled;
  static inline float& finalScore = shared::GamePlayController.finalScore;
  static inline float& totalHighSpeed = shared::GamePlayController.totalHighSpeed;
  static inline float& totalOvertakes = shared::GamePlayController.totalOvertakes;
  // Headless runs with --no-traffic: the run places and spawns no traffic at all.
  static inline bool trafficDisabled = false;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnStart() override;
  void OnPhysicsStep() override;

  // Message: starts a spawner tick every 0.8 s (each receipt starts another).
  void OnGameStart();
  // Handler of shared::CarController.gameEnded: the run's totals become cash (once per run).
  void onGameEnd();
  // One spawner tick.
  void generateTrafficCars();
  // One of the cars placed at the start, 50 to 119 units ahead of the car.
  void SpawnCarsOnGameStart();
  // One spawned car, trafficCarDistance plus 60 to 79 (or 85 in the same lane) ahead.
  void SpawnATrafficCar();
  void PlayCLickSOund();
  // The run HUD, found on first use (null when the scene has none).
  UiGamePlay* uiGamePlayScript();

  // The rules of a run, shared with the tests.
  // TrafficLimit for speed v, or `current` where the table leaves it.
  static float TrafficLimitFor(float v, float current);
  // SpawnsPerSecond for speed v, or `current` at exactly 10 or 14.
  static int SpawnsPerSecondFor(float v, int current);
  // Cars one tick spawns for tier `spawnsPerSecond` and draw b in [1, 99].
  static int CarsForDraw(int spawnsPerSecond, int b);
  // The reward of a checkpoint reached at speed v.
  static int CheckpointRewardFor(float v);

 private:
  // Start-of-run steps: the car copy, the level placement and the camera target.
  void PlaceSelectedCar();
  void PlaceForLevel(const std::string& scene);
  // Copies the next traffic template to (lane, trafficCarY, z ahead of the car).
  void PlaceTrafficCar(float lane, float aheadOfCar);
  bool CanSpawnTraffic();
  float CarZ() const;
  void UpdateCheckpoints(float v, float dt);
  void UpdateTexts(float v, float dt);

  int gameEndedHandler_ = 0;
  bool reportedNoTraffic_ = false;
  tw::Ref<UiGamePlay> _uiGamePlayScript;
};
