// A canvas toggle: a click flips `isOn`, shows or hides its check graphic and fires
// `onValueChanged`.
#pragma once

#include "platform/core/Events.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"

namespace tw {

class GameObject;

class Toggle : public Selectable {
 public:
  bool isOn = true;
  Ref<GameObject> graphic;  // shown while on
  EventList onValueChanged;

  // Sets the state; when it changes and `notify`, fires onValueChanged.
  void SetIsOn(bool on, bool notify = true);
  // Flips the state as a click would, if interactable (also by name: "Click").
  void Click();

  void OnEnabled() override;
  void OnPointerClick(const UiPointerEvent& e) override;
  void OnUiLayout(UiSystem& ui) override;
};

}  // namespace tw
