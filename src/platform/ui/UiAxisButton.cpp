// On-screen axis buttons.
#include "platform/ui/UiAxisButton.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tw {

// Turns presses into a virtual axis that moves gradually. Pointer events only edit the list of
// holding ids; OnFrame() reads it, steps the value and publishes it, even at rest. Disabling
// empties the list and withdraws the axis under the same owner, this.
void UiAxisButton::OnPointerDown(const UiPointerEvent& e) {
  if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) == pointers_.end())
    pointers_.push_back(e.pointerId);
}

void UiAxisButton::OnPointerUp(const UiPointerEvent& e) { std::erase(pointers_, e.pointerId); }

void UiAxisButton::OnFrame() {
  const Time& t = world().time();
  // Unscaled time ignores any slowing of game time, and the cap limits the jump after a long
  // frame.
  const float dt = std::min(t.unscaledDeltaTime, t.maximumDeltaTime);
  const float target = isHeld() ? axisValue : 0.0f;
  const float speed = isHeld() ? responseSpeed : returnSpeed;
  // At speed 3 and a dt of 0.02 the value moves 0.06 per frame.
  value_ = speed > 0 ? MoveTowards(value_, target, speed * dt) : target;
  if (Input* in = world().service<Input>()) in->SetVirtualAxis(axisName, this, value_);
}

void UiAxisButton::OnDisabled() {
  pointers_.clear();
  value_ = 0;
  if (Input* in = world().service<Input>()) in->ClearVirtualAxis(axisName, this);
}

TW_COMPONENT(UiAxisButton) {
  t.Field("axisName", &UiAxisButton::axisName);
  t.Field("axisValue", &UiAxisButton::axisValue);
  t.Field("responseSpeed", &UiAxisButton::responseSpeed);
  t.Field("returnSpeed", &UiAxisButton::returnSpeed);
}

}  // namespace tw
