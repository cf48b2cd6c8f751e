// Resets the class-wide state: each struct's defaults are its fresh-process values.
#include "shared/ClassWideState.h"

namespace shared {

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

}  // namespace shared
