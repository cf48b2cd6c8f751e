// A showcase mover: the object travels along world +z at the "Horizontal" axis value in scene
// units a second (backwards for a negative value).
#pragma once

#include "platform/core/Component.h"

class ShowcaseMovement : public tw::Component {
 public:
  void OnFrame() override;
};
