// Resets the class-wide state: each struct's defaults are its fresh-process values.
#include "shared/ClassWideState.h"

namespace shared {

// Overwrites the process-wide records in place, so code that reads them sees the new values at its
// next read. One function replaces whole records with default-built ones; the other zeroes chosen
// run fields and leaves the rest alone.
void ResetClassWideState() {
  CarController = CarControllerState{};
  GamePlayController = GamePlayControllerState{};
  AccelerationIndicator = AccelerationIndicatorState{};
  UiGamePlay = UiGamePlayState{};
  UIControl = UIControlState{};
  Buttons_Br_Acc = Buttons_Br_AccState{};
  carCamera = carCameraState{};
  UiMainMenu = UiMainMenuState{};
  ShowroomPlatformRotate = ShowroomPlatformRotateState{};
  MouseDrag = MouseDragState{};
  menuCarWheels = menuCarWheelsState{};
  // UiLoading::lastPercentage is a reference to this record's field; assigning in place keeps it
  // bound, and it reads -1 afterwards.
  UiLoading = UiLoadingState{};
  MainMenuNew = MainMenuNewState{};
  levelSelection = levelSelectionState{};
  carSelection = carSelectionState{};
  AudioManager = AudioManagerState{};
  buyPopUP = buyPopUPState{};
  TotalCoins = TotalCoinsState{};
  AdsManager = AdsManagerState{};
  InterstitialPacing = InterstitialPacingState{};
  AdsController = AdsControllerState{};
  FinishRace = FinishRaceState{};
}

// distanceTravelled, totalCash and finalScore are not touched, so they can still be read after the
// call.
void ClearTalliedRunTotals() {
  GamePlayController.checkpointOffset = 0;
  GamePlayController.checkpointsCash = 0;
  GamePlayController.checkpointsCount = 0;
  GamePlayController.distTraveled = 0;
  GamePlayController.distanceCash = 0;
  GamePlayController.highSpeedCash = 0;
  GamePlayController.overtakesCash = 0;
  CarController.distanceToZeroOnZ = 0;
  CarController.thisPosition = tw::Vec3(0, 0, 0);
}

}  // namespace shared
