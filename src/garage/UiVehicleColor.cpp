// Registers the paint button's authored fields.
#include "garage/UiVehicleColor.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"

TW_COMPONENT(UiVehicleColor) {
  t.Field("ImgColor", &UiVehicleColor::ImgColor);
  t.Field("PriceTag", &UiVehicleColor::PriceTag);
}
