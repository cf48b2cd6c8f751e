// Registers the wheel-set button's authored fields.
#include "garage/UiVehicleWheel.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"

TW_COMPONENT(UiVehicleWheel) {
  t.Field("ImgWheel", &UiVehicleWheel::ImgWheel);
  t.Field("PriceTag", &UiVehicleWheel::PriceTag);
}
