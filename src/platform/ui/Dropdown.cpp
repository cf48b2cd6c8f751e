// Drop-downs: value rules, the caption and the option list's geometry.
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace tw {

// Keeps the chosen index inside the options, copies the option's text to the caption and maps
// between list rows and pixels. A click toggles the list through the UI service, which is also
// asked whether this drop-down is the open one, so no open flag is kept here. Row lookups depend
// on the list rectangle and row height of the last layout.
int Dropdown::ClampIndex(int v) const {
  if (options.empty()) return 0;
  return Clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
  v = ClampIndex(v);
  const bool changed = v != value;
  value = v;
  // An empty list clamps to index 0, which has no entry, so the options are checked before the
  // read and the caption keeps its old text.
  if (Text* t = captionText.get(); t && !options.empty()) t->text = options[value];
  if (changed) onValueChanged.Invoke();
}

void Dropdown::Show() {
  if (options.empty() || !IsInteractable()) return;
  if (UiSystem* ui = world().service<UiSystem>()) ui->OpenDropdown(this);
}

void Dropdown::Hide() {
  if (UiSystem* ui = world().service<UiSystem>()) ui->CloseDropdown(this);
}

bool Dropdown::isExpanded() const {
  UiSystem* ui = world().service<UiSystem>();
  return ui && ui->openDropdown() == this;
}

Rect Dropdown::ItemRect(int index) const {
  return {listRect_.x, listRect_.y + index * itemPixels_, listRect_.w, itemPixels_};
}

int Dropdown::ItemAt(Vec2 p) const {
  if (!listRect_.Contains(p) || itemPixels_ <= 0) return -1;
  // With the list at y = 100 and rows 30 pixels high, a point at y = 165 gives 65 / 30, so row 2.
  int i = static_cast<int>((p.y - listRect_.y) / itemPixels_);
  return i >= 0 && i < static_cast<int>(options.size()) ? i : -1;
}

void Dropdown::OnPointerClick(const UiPointerEvent&) {
  if (isExpanded())
    Hide();
  else
    Show();
}

void Dropdown::OnUiLayout(UiSystem& ui) {
  Selectable::OnUiLayout(ui);
  // Catches direct writes to the value or options; unlike SetValue, this correction does not fire
  // onValueChanged.
  value = ClampIndex(value);
  if (Text* t = captionText.get(); t && !options.empty()) t->text = options[value];
}

void Dropdown::OnDisabled() {
  Selectable::OnDisabled();
  Hide();
}

TW_COMPONENT_BASED(Dropdown, Selectable) {
  t.Field("options", &Dropdown::options);
  t.Field("value", &Dropdown::value);
  t.Field("captionText", &Dropdown::captionText);
  t.Field("onValueChanged", &Dropdown::onValueChanged);
  t.Field("itemHeight", &Dropdown::itemHeight);
  t.Field("fontSize", &Dropdown::fontSize);
  t.Field("listColor", &Dropdown::listColor);
  t.Field("itemTextColor", &Dropdown::itemTextColor);
  t.Field("highlightColor", &Dropdown::highlightColor);
  t.Method("SetValue", &Dropdown::SetValue);
  t.Method("Show", &Dropdown::Show);
  t.Method("Hide", &Dropdown::Hide);
}

}  // namespace tw
