// On-screen joystick.
#include "platform/ui/UiJoystick.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRect.h"

namespace tw {

// Turns one pointer's position into a knob offset and up to two virtual axes. A press claims the
// knob, and that press and later drags by the same pointer go through MoveTo(), which updates
// value and knob and then publishes. Release recentres both and publishes zeros, while disabling
// withdraws the axes instead.
void UiJoystick::MoveTo(Vec2 pixel) {
  UiRect* own = gameObject()->GetComponent<UiRect>();
  // Guards the divisions by pixels per unit below.
  if (!own || own->pixelsPerUnit() <= 0) return;
  const Rect& r = own->rect();
  const float ppu = own->pixelsPerUnit();
  const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  Vec2 offset = (pixel - centre) / ppu;
  offset.y = -offset.y;  // canvas units are y up
  // Without a set radius, a 200 by 100 pixel area at 2 pixels per unit gives 0.5 * 100 / 2 = 25
  // units.
  const float full = radius > 0 ? radius : 0.5f * std::min(r.w, r.h) / ppu;
  if (full <= 0) return;
  const float len = glm::length(offset);
  // Pulls the knob back onto the circle without changing its direction: with full at 50, (60, 80)
  // has length 100 and becomes (30, 40), so the value is (0.6, 0.8).
  if (len > full) offset *= full / len;
  value_ = offset / full;
  if (UiRect* h = handle.get()) h->anchoredPosition = offset;
  Publish();
}

void UiJoystick::Publish() {
  Input* in = world().service<Input>();
  if (!in) return;
  if (!horizontalAxis.empty()) in->SetVirtualAxis(horizontalAxis, this, value_.x);
  if (!verticalAxis.empty()) in->SetVirtualAxis(verticalAxis, this, value_.y);
}

void UiJoystick::OnPointerDown(const UiPointerEvent& e) {
  if (pointer_ != kNoPointer) return;  // another finger already holds it
  pointer_ = e.pointerId;
  MoveTo(e.position);
}

void UiJoystick::OnDrag(const UiPointerEvent& e) {
  if (e.pointerId == pointer_) MoveTo(e.position);
}

void UiJoystick::OnPointerUp(const UiPointerEvent& e) {
  if (e.pointerId != pointer_) return;
  pointer_ = kNoPointer;
  value_ = {0, 0};
  if (UiRect* h = handle.get()) h->anchoredPosition = {0, 0};
  Publish();
}

void UiJoystick::OnDisabled() {
  pointer_ = kNoPointer;
  value_ = {0, 0};
  if (UiRect* h = handle.get()) h->anchoredPosition = {0, 0};
  if (Input* in = world().service<Input>()) {
    in->ClearVirtualAxis(horizontalAxis, this);
    in->ClearVirtualAxis(verticalAxis, this);
  }
}

TW_COMPONENT(UiJoystick) {
  t.Field("horizontalAxis", &UiJoystick::horizontalAxis);
  t.Field("verticalAxis", &UiJoystick::verticalAxis);
  t.Field("radius", &UiJoystick::radius);
  t.Field("handle", &UiJoystick::handle);
}

}  // namespace tw
