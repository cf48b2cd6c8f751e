// Two authored lists of scene objects: the ones a button or a life-cycle moment shows, and the
// ones it hides.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

struct ClassEnableDisableGos {
  std::vector<tw::Ref<tw::GameObject>> EnableGos;   // shown first, in order (owned by the scene)
  std::vector<tw::Ref<tw::GameObject>> DisableGos;  // then hidden, in order
};
