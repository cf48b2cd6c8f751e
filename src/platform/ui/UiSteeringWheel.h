// An on-screen steering wheel: turning it around its centre with a finger publishes the virtual
// axis "Horizontal" = angle / maxAngle (clockwise positive); released, it turns back to centre.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/ui/UiBehaviour.h"
#include "platform/ui/UiPointerHandler.h"

namespace tw {

class UiRect;

class UiSteeringWheel : public UiBehaviour, public UiPointerHandler {
 public:
  std::string axisName = "Horizontal";
  float maxAngle = 180;     // degrees of full lock each way
  float returnSpeed = 400;  // degrees per second back to centre when released; 0: at once
  // Drawn quads do not rotate, so the wheel's turn is shown by a knob placed on its rim at the
  // wheel's angle (0 at the top).
  Ref<UiRect> knob;
  float knobRadius = 0;  // canvas units from the centre; 0: 0.4 of the wheel's width

  float angle() const { return angle_; }  // degrees, clockwise positive
  float value() const { return maxAngle > 0 ? Clamp(angle_ / maxAngle, -1.0f, 1.0f) : 0.0f; }

  // Degrees clockwise from straight up of a pixel around a centre (pixel y grows downward).
  static float PointerAngle(Vec2 centre, Vec2 pixel);

  void OnPointerDown(const UiPointerEvent& e) override;
  void OnDrag(const UiPointerEvent& e) override;
  void OnPointerUp(const UiPointerEvent& e) override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  bool Centre(Vec2& centre, float& ppu) const;
  void PlaceKnob();
  int pointer_ = kNoPointer;
  float angle_ = 0;
  float lastPointerAngle_ = 0;
};

}  // namespace tw
