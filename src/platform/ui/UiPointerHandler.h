// The pointer notifications the canvas UI sends to components of the element under a pointer
// (buttons, sliders, on-screen controls, and game components such as a button dispatcher).
#pragma once

#include "platform/core/Math.h"

namespace tw {

// The pointer id of a control that no pointer holds.
inline constexpr int kNoPointer = -2;

struct UiPointerEvent {
  int pointerId = -1;        // -1 the mouse, else a touch's fingerId
  Vec2 position{0, 0};       // pixels, top-left origin
  Vec2 pressPosition{0, 0};  // where this press began
  Vec2 delta{0, 0};          // pixels moved since the last notification of this press
};

// Mix into a Component: every active, enabled handler on the pressed element receives these.
// The pressed element is the nearest object, from the topmost raycast target under the pointer
// up through its parents, that has a handler.
class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;
  virtual void OnPointerDown(const UiPointerEvent&) {}
  // The press ended (released anywhere, or cancelled with the touch or the focus).
  virtual void OnPointerUp(const UiPointerEvent&) {}
  // Released over the same element it was pressed on.
  virtual void OnPointerClick(const UiPointerEvent&) {}
  // The pointer moved while pressed on this element (wherever it is now).
  virtual void OnDrag(const UiPointerEvent&) {}
};

}  // namespace tw
