// Toggles.
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace tw {

// Keeps a toggle's state, check graphic and change event in step. Clicks reach SetIsOn() through
// Click(), and it stores the state and updates the graphic before firing the event, so listeners
// find both settled. Enabling reapplies the state silently, and the layout hook corrects the
// graphic without firing the event.
void Toggle::SetIsOn(bool on, bool notify) {
  const bool changed = on != isOn;
  isOn = on;
  if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn) g->SetActive(isOn);
  if (changed && notify) onValueChanged.Invoke();
}

void Toggle::OnEnabled() { SetIsOn(isOn, false); }

void Toggle::Click() {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnPointerClick(const UiPointerEvent&) { Click(); }

void Toggle::OnUiLayout(UiSystem& ui) {
  Selectable::OnUiLayout(ui);
  // Code may set isOn directly; keep the check mark true to it.
  if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn) g->SetActive(isOn);
}

TW_COMPONENT_BASED(Toggle, Selectable) {
  t.Field("isOn", &Toggle::isOn);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onValueChanged", &Toggle::onValueChanged);
  t.Method("Click", &Toggle::Click);
}

}  // namespace tw
