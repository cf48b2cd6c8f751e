// Interactable state, press tracking and colour tint of selectables.
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace tw {

bool Selectable::IsInteractable() const {
  return interactable && UiSystem::GroupsAllowInteraction(gameObject());
}

bool Selectable::WasPressedBy(int pointerId) const {
  return std::find(pressedBy_.begin(), pressedBy_.end(), pointerId) != pressedBy_.end();
}

void Selectable::OnPointerDown(const UiPointerEvent& e) {
  if (IsInteractable() && !WasPressedBy(e.pointerId)) pressedBy_.push_back(e.pointerId);
}

void Selectable::OnPointerUp(const UiPointerEvent& e) { std::erase(pressedBy_, e.pointerId); }

void Selectable::OnDisabled() { pressedBy_.clear(); }

Image* Selectable::OwnImage() {
  // The first Image of the object stays the first until it is destroyed: remembered, so that
  // the layout does not search the object every frame.
  if (Image* i = ownImage_.get(); i && !i->destroyPending()) return i;
  ownImage_ = gameObject()->GetComponent<Image>();
  return ownImage_.get();
}

void Selectable::OnUiLayout(UiSystem&) {
  Image* target = targetGraphic.get();
  if (!target) target = OwnImage();
  if (!target) return;
  const Color& c = !IsInteractable() ? disabledColor : isPressed() ? pressedColor : normalColor;
  target->SetTint(c);
}

TW_COMPONENT(Selectable) {
  t.Field("interactable", &Selectable::interactable);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("normalColor", &Selectable::normalColor);
  t.Field("pressedColor", &Selectable::pressedColor);
  t.Field("disabledColor", &Selectable::disabledColor);
}

}  // namespace tw
