// The garage's 3D text-mesh texts (owned by the scene).
#pragma once

#include "platform/core/Object.h"
#include "platform/render/TextMesh.h"

struct ClassTexts {
  tw::Ref<tw::TextMesh> CarPriceDisplay, CarSpeedDisplay, CarHandlingDisplay, CarBrakesDisplay,
      Heading, WheelsParent, PaintParent;
};
