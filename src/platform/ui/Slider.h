// A canvas slider: a value between a minimum and a maximum, set by pressing and dragging along
// its track, shown by a fill rectangle and a handle.
#pragma once

#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"
#include "platform/ui/Selectable.h"

namespace tw {

class UiRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<UiRect> fillRect;    // its anchors span 0..value along the direction
  Ref<UiRect> handleRect;  // its anchors sit at the value; its parent is the drag area
  EventList onValueChanged;

  // Clamps (and rounds for whole numbers); fires onValueChanged when the value changes.
  void SetValue(float v);
  // The value as 0..1 along the track, and setting it so.
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  // The value `v` would become: clamped to the range, rounded when whole numbers.
  float ClampValue(float v) const;

  // 0..1 along `area` (pixels) for the pointer at `p`, in the direction's sense, clamped.
  static float NormalizedFromPointer(const Rect& area, Vec2 p, SliderDirection d);
  // The pixel rectangle the pointer is measured against (handle's parent, else fill's parent,
  // else the slider's own), from the last layout.
  Rect DragArea() const;

  void OnPointerDown(const UiPointerEvent& e) override;
  void OnDrag(const UiPointerEvent& e) override;
  void OnUiLayout(UiSystem& ui) override;

 private:
  void UpdateVisuals();
};

}  // namespace tw
