// The garage's canvas buttons (owned by the scene).
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Button.h"

struct ClassButtons {
  tw::Ref<tw::Button> Buy, Play, Paint, Wheels, NextVehicle, PrevVehicle, UpgradeSpeed,
      UpgradeHandling, UpgradeBraking;
};
