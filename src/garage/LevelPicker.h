// The stand-in garage's way back to the road: its buttons load a level scene by name.
#pragma once

#include <string>

#include "platform/core/Component.h"

class LevelPicker final : public tw::Component {
 public:
  // Event-list target: loads `scene` (an unknown name is reported and nothing changes).
  void Load(const std::string& scene);
};
