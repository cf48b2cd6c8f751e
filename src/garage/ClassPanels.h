// The garage's pages and pop-ups (scene objects owned by the scene).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

struct ClassPanels {
  tw::Ref<tw::GameObject> MainMenu, VehicleSelection, MapSelection, PaintsParent, WheelsParent, Buy,
      FreeCash;
};
