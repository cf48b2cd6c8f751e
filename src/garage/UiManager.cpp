// The menu manager's names and its next / previous car.
#include "garage/UiManager.h"

#include <string>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "shared/ShowroomPlatformRotateState.h"

// Changing car is only requested here: the two Show methods write a direction and a flag into the
// shared showroom platform state, and nothing in this code switches the car itself. FncBtnPress
// picks the action from the pressed object's name.
TW_COMPONENT(UiManager) {
  t.Field("ClsUi", &UiManager::ClsUi);
  t.Method("FncBtnPress", &UiManager::FncBtnPress);
  t.Method("ShowNextVehicle", &UiManager::ShowNextVehicle);
  t.Method("ShowPrevVehicle", &UiManager::ShowPrevVehicle);
}

void UiManager::FncBtnPress(tw::GameObject* t) {
  if (!t) return;
  const std::string& n = t->name();
  if (n == "next")
    ShowNextVehicle();
  else if (n == "previous")
    ShowPrevVehicle();
  else if (n == "Quit")
    world().RequestQuit();
}

void UiManager::StartChange(const char* direction) {
  // The direction is stored before goDown is raised, so code that sees the flag also finds the
  // direction.
  shared::ShowroomPlatformRotate.NextOrPrevious = direction;
  for (tw::TextMesh* label : {ClsUi.ClsTexts.WheelsParent.get(), ClsUi.ClsTexts.PaintParent.get()})
    if (label) label->color = tw::Color(0, 0, 0, 1);
  shared::ShowroomPlatformRotate.goDown = true;
}

void UiManager::ShowNextVehicle() {
  StartChange("Next");
  // Only the opposite button is switched on; the pressed one is never hidden here, even at the end
  // of the list.
  if (tw::Button* prev = ClsUi.ClsButtons.PrevVehicle.get()) prev->gameObject()->SetActive(true);
}

void UiManager::ShowPrevVehicle() {
  StartChange("Previous");
  if (tw::Button* next = ClsUi.ClsButtons.NextVehicle.get()) next->gameObject()->SetActive(true);
}
