// The menu's second dispatch target (a scene singleton): next and previous car without the
// platform-height check of the garage's own buttons, and quit.
#pragma once

#include "garage/ClassUi.h"
#include "platform/core/GameObject.h"
#include "state/Singleton.h"

class UiManager : public Singleton<UiManager> {
 public:
  ClassUi ClsUi;  // only NextVehicle, PrevVehicle and the WheelsParent / PaintParent texts are used

  // "next", "previous" and "Quit"; every other name (the older garage's) does nothing.
  void FncBtnPress(tw::GameObject* t);
  void ShowNextVehicle();
  void ShowPrevVehicle();

 private:
  void StartChange(const char* direction);
};
