// Buttons: click and held-press notifications.
#include "platform/ui/Button.h"

#include "platform/core/TypeRegistry.h"

namespace tw {

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const UiPointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (WasPressedBy(e.pointerId)) onPointerDown.Invoke();
}

void Button::OnPointerUp(const UiPointerEvent& e) {
  // A pedal must always hear its release, whatever happened since the press.
  const bool accepted = WasPressedBy(e.pointerId);
  Selectable::OnPointerUp(e);
  if (accepted) onPointerUp.Invoke();
}

void Button::OnPointerClick(const UiPointerEvent&) { Click(); }

TW_COMPONENT_BASED(Button, Selectable) {
  t.Field("onClick", &Button::onClick);
  t.Field("onPointerDown", &Button::onPointerDown);
  t.Field("onPointerUp", &Button::onPointerUp);
  t.Method("Click", &Button::Click);
}

}  // namespace tw
