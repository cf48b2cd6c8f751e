// The legacy 3D garage's back key: Escape steps back from the level selection to the car
// selection and from the car selection to the main menu; it does nothing while the buy pop-up is
// open or on the main menu.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class MenuBackButonHandler : public tw::Component {
 public:
  tw::Ref<tw::GameObject> buyPopUpObj, menuObj, levelSelectObj, carSelectObj;

  // Logs the object it is attached to.
  void OnStart() override;
  // Acts in the frame Escape is released.
  void OnFrame() override;
};
