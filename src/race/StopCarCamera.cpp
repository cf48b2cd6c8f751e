// The camera stop.
#include "race/StopCarCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "vehicle/carCamera.h"

// Disables the chase camera component, not its object, when something tagged Player enters;
// without a MainCamera object carrying a carCamera, nothing happens.
TW_COMPONENT(StopCarCamera) {}

void StopCarCamera::OnTriggerEnter(tw::GameObject* other) {
  if (!other || !other->CompareTag("Player")) return;
  if (tw::GameObject* cam = world().FindWithTag("MainCamera"))
    if (carCamera* chase = cam->GetComponent<carCamera>()) chase->SetEnabled(false);
}
