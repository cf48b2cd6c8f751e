// A menu decoration that swells its object's scale once: x jumps toward 2 while the object is
// small, then holds (the object's local scale becomes (x, x, 2)).
#pragma once

#include "platform/core/Component.h"

class LightChangeMenu : public tw::Component {
 public:
  float scaleX() const { return x; }

  void OnPhysicsStep() override;

 private:
  float x = 1, y = 1, z = 2;  // y and z are not read
};
