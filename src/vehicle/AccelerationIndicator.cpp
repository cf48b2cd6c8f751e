// Turns the held accelerator into the per-frame isAccelerating flag, and slows the car a little
// every frame the accelerator is released at speed (on top of the driving model's own drag).
#include "vehicle/AccelerationIndicator.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "vehicle/CarController.h"

TW_COMPONENT(AccelerationIndicator) {
  t.Field("isAccelerationPressed", &AccelerationIndicator::isAccelerationPressed);
}

void AccelerationIndicator::OnEnabled() {
  Static = this;
  isAccelerationPressed = false;
  isAccelerating = false;
}

void AccelerationIndicator::OnFrame() {
  if (isAccelerationPressed) {
    isAccelerating = true;
    return;
  }
  if (CarController::actualSpeed > 4) CarController::isDoubleSpeed -= world().time().deltaTime / 20;
  isAccelerating = false;
}

void AccelerationIndicator::OnDestroyed() {
  if (Static == this) Static = nullptr;
}
