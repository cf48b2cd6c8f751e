// Class-wide state of the run: its totals, cash values and lanes, kept for the whole process.
// GamePlayController exposes every field under its own name; the car, the HUD and the camera
// read shared::GamePlayController.
#pragma once

#include <vector>

namespace shared {

struct GamePlayControllerState {
  bool isGameEnded = false;  // the run has ended by a crash
  std::vector<float> LanesForLaneChange;
  double checkpointOffset = 0;   // km of the next checkpoint
  int checkpointsCount = 0;      // checkpoints passed; cleared by the tally
  double distanceTravelled = 0;  // km, as the tally shows it
  int checkpointsCash = 0;       // sum of checkpoint rewards; cleared by the tally
  int distanceCash = 0, highSpeedCash = 0, overtakesCash = 0;  // set at the end of a run
  int totalCash = 0;
  double distTraveled = 0;  // km, this run; 0 once the run has ended
  float finalScore = 0;
  float totalHighSpeed = 0;  // seconds above speed 10
  float totalOvertakes = 0;
};

inline GamePlayControllerState GamePlayController;

}  // namespace shared
