// Base of the canvas components, with the hook the layout pass calls on each element before
// laying out its children (so a slider can move its handle, a button tint its image).
#pragma once

#include "platform/core/Component.h"

namespace tw {

class UiSystem;

class UiBehaviour : public Component {
 public:
  virtual void OnUiLayout(UiSystem&) {}

 protected:
  UiBehaviour() = default;
};

}  // namespace tw
