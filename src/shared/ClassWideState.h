// The game's class-wide state in one place, and its reset to the values of a fresh process.
#pragma once

#include "shared/AccelerationIndicatorState.h"
#include "shared/AdsControllerState.h"
#include "shared/AdsManagerState.h"
#include "shared/AudioManagerState.h"
#include "shared/Buttons_Br_AccState.h"
#include "shared/CarControllerState.h"
#include "shared/FinishRaceState.h"
#include "shared/GamePlayControllerState.h"
#include "shared/MainMenuNewState.h"
#include "shared/MouseDragState.h"
#include "shared/ShowroomPlatformRotateState.h"
#include "shared/TotalCoinsState.h"
#include "shared/UIControlState.h"
#include "shared/UiGamePlayState.h"
#include "shared/UiLoadingState.h"
#include "shared/UiMainMenuState.h"
#include "shared/buyPopUPState.h"
#include "shared/carCameraState.h"
#include "shared/carSelectionState.h"
#include "shared/levelSelectionState.h"
#include "shared/menuCarWheelsState.h"

namespace shared {

// Every class-wide field back to its fresh-process value (event handlers dropped). Test
// fixtures call it so that no state leaks from one test into the next.
void ResetClassWideState();

// The run's totals and the car's distance reference cleared once a tally has paid them out, so
// the next run counts from nothing (both the run HUD's and the classic score display's tally).
void ClearTalliedRunTotals();

}  // namespace shared
