// Registers the authored fields of ClassTexts for content loading.
#include "garage/ClassTexts.h"

#include "platform/core/TypeRegistry.h"

// Ties text meshes to their content keys; "WheelsParent" is a text here but a scene object in
// ClassPanels, and "PaintParent" has no "s", unlike the panel key.
TW_RECORD(ClassTexts) {
  t.Field("CarPriceDisplay", &ClassTexts::CarPriceDisplay);
  t.Field("CarSpeedDisplay", &ClassTexts::CarSpeedDisplay);
  t.Field("CarHandlingDisplay", &ClassTexts::CarHandlingDisplay);
  t.Field("CarBrakesDisplay", &ClassTexts::CarBrakesDisplay);
  t.Field("Heading", &ClassTexts::Heading);
  t.Field("WheelsParent", &ClassTexts::WheelsParent);
  t.Field("PaintParent", &ClassTexts::PaintParent);
}
