// A paint button of the garage: its swatch shows the paint of the shown car at its sibling index,
// and its price tag shows while that paint is not owned.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tw {
class Image;
}

class UiVehicleColor : public tw::Component {
 public:
  tw::Ref<tw::Image> ImgColor;       // its colour shows the paint
  tw::Ref<tw::GameObject> PriceTag;  // shown while the paint is not owned
};
