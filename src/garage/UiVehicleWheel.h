// A wheel-set button of the garage: its image shows the wheel set of the shown car at its sibling
// index, and its price tag shows while that set is not owned.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tw {
class Image;
}

class UiVehicleWheel : public tw::Component {
 public:
  tw::Ref<tw::Image> ImgWheel;       // its sprite shows the wheel set
  tw::Ref<tw::GameObject> PriceTag;  // shown while the set is not owned
};
