// An on-screen joystick: dragging its knob away from the centre publishes virtual axes
// (x to "Horizontal", optionally y to a second axis), each -1..1; letting go recentres it.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UiBehaviour.h"
#include "platform/ui/UiPointerHandler.h"

namespace tw {

class UiRect;

class UiJoystick : public UiBehaviour, public UiPointerHandler {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis;  // "" publishes no vertical axis
  float radius = 0;          // canvas units of full deflection; 0: half the smaller side
  Ref<UiRect> handle;        // the knob, moved by its anchored position

  // x right, y up, within the unit circle.
  Vec2 value() const { return value_; }

  void OnPointerDown(const UiPointerEvent& e) override;
  void OnDrag(const UiPointerEvent& e) override;
  void OnPointerUp(const UiPointerEvent& e) override;
  void OnDisabled() override;

 private:
  void MoveTo(Vec2 pixel);
  void Publish();
  int pointer_ = kNoPointer;  // the pointer holding the knob
  Vec2 value_{0, 0};
};

}  // namespace tw
