// Base of the canvas components, with the hook the layout pass calls on each element before
// laying out its children (so a slider can move its handle, a button tint its image).
#pragma once

#include "platform/core/Component.h"

namespace tw {

class UiSystem;
class UiRect;
class CanvasGroup;
class Dropdown;
class Graphic;

class UiBehaviour : public Component {
 public:
  virtual void OnUiLayout(UiSystem&) {}

  // What the layout pass needs to know of an element, without a dynamic_cast.
  UiBehaviour* AsUiBehaviour() final { return this; }
  virtual UiRect* AsRect() { return nullptr; }
  virtual CanvasGroup* AsGroup() { return nullptr; }
  virtual Dropdown* AsDropdown() { return nullptr; }
  virtual Graphic* AsGraphic() { return nullptr; }

 protected:
  UiBehaviour() = default;
};

}  // namespace tw
