// Registers the authored fields of ClassButtons for content loading.
#include "garage/ClassButtons.h"

#include "platform/core/TypeRegistry.h"

// Ties each button reference to the text key that content uses for it; the key is a separate
// string, so renaming a member does not rename it.
TW_RECORD(ClassButtons) {
  t.Field("Buy", &ClassButtons::Buy);
  t.Field("Play", &ClassButtons::Play);
  t.Field("Paint", &ClassButtons::Paint);
  t.Field("Wheels", &ClassButtons::Wheels);
  t.Field("NextVehicle", &ClassButtons::NextVehicle);
  t.Field("PrevVehicle", &ClassButtons::PrevVehicle);
  t.Field("UpgradeSpeed", &ClassButtons::UpgradeSpeed);
  t.Field("UpgradeHandling", &ClassButtons::UpgradeHandling);
  t.Field("UpgradeBraking", &ClassButtons::UpgradeBraking);
}
