// The garage's stat sliders (owned by the scene).
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Slider.h"

struct ClassSliders {
  tw::Ref<tw::Slider> Speed, Handling, Braking;
};
