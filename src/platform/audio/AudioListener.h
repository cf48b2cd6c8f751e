// The point that hears the sounds: its object's position and orientation. One per scene;
// without one the listener stands at the origin facing +z.
#pragma once

#include "platform/core/Component.h"

namespace tw {

class AudioListener : public Component {
 public:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace tw
