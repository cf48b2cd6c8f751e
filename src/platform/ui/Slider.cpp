// Sliders: value rules, drag maths and the fill/handle anchors.
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiRect.h"

namespace tw {

// Holds a slider's value within its limits and converts between that value, a 0..1 fraction and
// pointer positions. An accepted press or a drag becomes a fraction of the drag area, then passes
// through SetValue, which clamps, moves the fill and handle anchors and notifies on a change.
// Layout repeats the clamp and anchor update without notifying. Limits may be given in either
// order, and a value that is not finite becomes the lower one.
float Slider::ClampValue(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = Clamp(v, lo, hi);
  if (wholeNumbers) v = std::nearbyint(v);  // halves to even, like the rest of the game's rounding
  return v;
}

void Slider::SetValue(float v) {
  v = ClampValue(v);
  const bool changed = v != value;
  value = v;
  UpdateVisuals();
  // Listeners run last, so they see the new value with the anchors already moved.
  if (changed) onValueChanged.Invoke();
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero below.
  if (minValue == maxValue) return 0;
  // Reversed limits work too: from 10 down to 0, a value of 4 gives -6 / -10 = 0.6.
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
  SetValue(LerpUnclamped(minValue, maxValue, Clamp01(t)));
}

float Slider::NormalizedFromPointer(const Rect& a, Vec2 p, SliderDirection d) {
  const bool horizontal = d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
  const float span = horizontal ? a.w : a.h;
  if (span <= 0) return 0;
  // Pixel y grows downward, so bottom-to-top measures from the bottom edge.
  float t = horizontal ? (p.x - a.x) / span : (a.y + a.h - p.y) / span;
  t = Clamp01(t);
  // For an area at y = 100 with height 200, a pointer at y = 150 gives 0.75 bottom-to-top and 0.25
  // top-to-bottom.
  if (d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom) t = 1 - t;
  return t;
}

Rect Slider::DragArea() const {
  // The handle's parent is preferred, then the fill's, because their anchors are fractions of the
  // parent's rectangle; measuring the pointer there keeps the handle under it.
  for (UiRect* r : {handleRect.get(), fillRect.get()}) {
    if (!r) continue;
    Transform* parent = r->transform().parent();
    if (UiRect* pr = parent ? parent->gameObject()->GetComponent<UiRect>() : nullptr)
      return pr->rect();
  }
  if (UiRect* own = gameObject()->GetComponent<UiRect>()) return own->rect();
  return {};
}

void Slider::OnPointerDown(const UiPointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (WasPressedBy(e.pointerId))
    SetNormalizedValue(NormalizedFromPointer(DragArea(), e.position, direction));
}

void Slider::OnDrag(const UiPointerEvent& e) {
  // A press stays recorded if the slider stops being interactable midway, so this is checked again
  // on each drag.
  if (WasPressedBy(e.pointerId) && IsInteractable())
    SetNormalizedValue(NormalizedFromPointer(DragArea(), e.position, direction));
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  if (UiRect* f = fillRect.get()) {
    // A reversed fill grows from the far edge: at 0.3 it spans 0.7 to 1.
    f->anchorMin[axis] = reversed ? 1 - t : 0;
    f->anchorMax[axis] = reversed ? 1 : t;
  }
  if (UiRect* h = handleRect.get()) {
    // Equal anchors pin the handle to a point on this axis, leaving its size to its own settings.
    h->anchorMin[axis] = h->anchorMax[axis] = reversed ? 1 - t : t;
  }
}

void Slider::OnUiLayout(UiSystem& ui) {
  Selectable::OnUiLayout(ui);
  // Code and content may write `value` directly: keep it in range and the visuals true to it.
  value = ClampValue(value);
  UpdateVisuals();
}

TW_COMPONENT_BASED(Slider, Selectable) {
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("value", &Slider::value);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("direction", &Slider::direction);
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Method("SetValue", &Slider::SetValue);
}

TW_REGISTRATION(SliderEnums) {
  RegisterEnumType<SliderDirection>(
      "SliderDirection",
      {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
}

}  // namespace tw
