// Base of the canvas components, with the hook the layout pass calls on each element before
// laying out its children (so a slider can move its handle, a button tint its image).
#pragma once

#include "platform/core/Component.h"

namespace tw {

class UiSystem;
class UiRect;
class Canvas;
class CanvasGroup;
class Dropdown;
class Graphic;

class UiBehaviour : public Component {
 public:
  virtual void OnUiLayout(UiSystem&) {}

  // What the layout pass needs to know of an element, without a dynamic_cast or a virtual
  // call (the walk asks for every element every frame): each kind's constructor sets its own.
  UiBehaviour* AsUiBehaviour() final { return this; }
  UiRect* AsRect() const { return asRect_; }
  Canvas* AsCanvas() const { return asCanvas_; }
  CanvasGroup* AsGroup() const { return asGroup_; }
  Dropdown* AsDropdown() const { return asDropdown_; }
  Graphic* AsGraphic() const { return asGraphic_; }

 protected:
  UiBehaviour() = default;
  UiRect* asRect_ = nullptr;
  Canvas* asCanvas_ = nullptr;
  CanvasGroup* asGroup_ = nullptr;
  Dropdown* asDropdown_ = nullptr;
  Graphic* asGraphic_ = nullptr;
};

}  // namespace tw
