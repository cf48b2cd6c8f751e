// Base of the interactive canvas elements (Button, Toggle, Slider, Dropdown): the interactable
// switch, and the colour tint of a target image for the normal, pressed and disabled states.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UiBehaviour.h"
#include "platform/ui/UiPointerHandler.h"

namespace tw {

class Image;

class Selectable : public UiBehaviour, public UiPointerHandler {
 public:
  bool interactable = true;
  Ref<Image> targetGraphic;  // tinted; none: the Image on this object, if any
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // `interactable`, and no canvas group above it says otherwise.
  bool IsInteractable() const;
  // Held by at least one pointer that pressed it while it was interactable.
  bool isPressed() const { return !pressedBy_.empty(); }

  void OnUiLayout(UiSystem&) override;
  void OnPointerDown(const UiPointerEvent& e) override;
  void OnPointerUp(const UiPointerEvent& e) override;
  void OnDisabled() override;

 protected:
  Selectable() = default;
  // Whether this pointer's press was accepted (it began while interactable).
  bool WasPressedBy(int pointerId) const;

 private:
  Image* OwnImage();
  std::vector<int> pressedBy_;
  Ref<Image> ownImage_;
};

}  // namespace tw
