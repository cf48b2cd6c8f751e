// The module's registration list: one line per type or registration step it defines.
#include "legacy/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterLegacyTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(ClsTextMesh);
  TW_REGISTER(UiCameraFit);
  TW_REGISTER(ScreenAnchor);
  TW_REGISTER(TotalCoins);
  TW_REGISTER(MainMenu);
  TW_REGISTER(carSelection);
  TW_REGISTER(buyPopUP);
  TW_REGISTER(levelSelection);
  TW_REGISTER(freeCoinsADpromotion);
  TW_REGISTER(EndScoreDisplayer);
}
