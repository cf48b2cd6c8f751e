// The module's registration list: one line per type or registration step it defines.
#include "hud/RegisterTypes.h"

#include "platform/core/TypeRegistry.h"

void RegisterHudTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  TW_REGISTER(UIControl);
  TW_REGISTER(ClsPanels);
  TW_REGISTER(ClsTexts);
  TW_REGISTER(ClassCanvas);
  TW_REGISTER(ClsButtons);
  TW_REGISTER(ClsImages);
  TW_REGISTER(ClsSliders);
  TW_REGISTER(ClsOtherUi);
  TW_REGISTER(ClsUi);
  TW_REGISTER(UiGamePlay);
  TW_REGISTER(PauseKeys);
  TW_REGISTER(PedalSimInputs);
}
