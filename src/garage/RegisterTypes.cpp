// The module's registration list: one line per type or registration step it defines.
#include "garage/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

// Enters the garage module's enums, records and components in the type registry. The static flag
// lets the application and several test setups call it freely: the first call registers the whole
// list and later calls return at once.
void RegisterGarageTypes() {
  static bool done = false;
  if (done) return;
  // Set before the list runs, so a nested call made during registration would also return instead
  // of registering twice.
  done = true;
  TW_REGISTER(AudioHandlerEnums);
  TW_REGISTER(AudioHandler);
  TW_REGISTER(AudioManager);
  TW_REGISTER(ClassButtons);
  TW_REGISTER(ClassEnableDisableGos);
  TW_REGISTER(ClassOtherUi);
  TW_REGISTER(ClassPanels);
  TW_REGISTER(ClassSliders);
  TW_REGISTER(ClassTexts);
  TW_REGISTER(ClassUi);
  TW_REGISTER(EnableDisablePointsEnum);
  TW_REGISTER(GoEnableDisableHandler);
  TW_REGISTER(ButtonHandlerEnums);
  TW_REGISTER(UiButtonHandler);
  TW_REGISTER(TweenbuttonsEnum);
  TW_REGISTER(tweens);
  TW_REGISTER(UiMainMenuEnums);
  TW_REGISTER(UiMainMenuRecords);
  TW_REGISTER(UiMainMenu);
  TW_REGISTER(GarageSimHooks);
  TW_REGISTER(UiVehicleColor);
  TW_REGISTER(UiVehicleWheel);
  TW_REGISTER(UiManager);
  TW_REGISTER(SO_GameLinks);
  TW_REGISTER(MainMenuNew);
  TW_REGISTER(ShowroomPlatformRotate);
  TW_REGISTER(DragMenuScript);
  TW_REGISTER(MouseDrag);
}
