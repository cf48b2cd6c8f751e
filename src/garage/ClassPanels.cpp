// Registers the authored fields of ClassPanels for content loading.
#include "garage/ClassPanels.h"

#include "platform/core/TypeRegistry.h"

// Ties page and pop-up objects to their content keys; "Buy" here is a scene object, whereas the
// same key in ClassButtons is a button.
TW_RECORD(ClassPanels) {
  t.Field("MainMenu", &ClassPanels::MainMenu);
  t.Field("VehicleSelection", &ClassPanels::VehicleSelection);
  t.Field("MapSelection", &ClassPanels::MapSelection);
  t.Field("PaintsParent", &ClassPanels::PaintsParent);
  t.Field("WheelsParent", &ClassPanels::WheelsParent);
  t.Field("Buy", &ClassPanels::Buy);
  t.Field("FreeCash", &ClassPanels::FreeCash);
}
