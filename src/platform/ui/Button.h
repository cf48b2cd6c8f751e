// A canvas button: a click (press and release over it) fires `onClick`; press and release fire
// `onPointerDown` / `onPointerUp` for held controls such as pedals.
#pragma once

#include "platform/core/Events.h"
#include "platform/ui/Selectable.h"

namespace tw {

class Button : public Selectable {
 public:
  EventList onClick;        // authored calls, then listeners added in code
  EventList onPointerDown;  // when pressed while interactable
  EventList onPointerUp;    // when that press ends, even if it ends elsewhere or is cancelled

  // Fires onClick as a click would, if interactable.
  void Click();

  void OnPointerDown(const UiPointerEvent& e) override;
  void OnPointerUp(const UiPointerEvent& e) override;
  void OnPointerClick(const UiPointerEvent& e) override;
};

}  // namespace tw
