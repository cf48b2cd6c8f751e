// The forward sensor's ray and its reading by tag.
#include "race/FrontCheck.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "race/SensorRay.h"

TW_COMPONENT(FrontCheck) { t.Field("frontCar", &FrontCheck::frontCar); }

void FrontCheck::OnCreated() { frontCar = false; }

void FrontCheck::OnPhysicsStep() {
  tw::RaycastHit hit;
  if (!race::CastSensorRay(*this, physics_, kLength, &hit)) {
    frontCar = false;
    return;
  }
  // Exact tags: scenery and anything else keep the previous reading.
  const tw::GameObject* o = hit.gameObject;
  if (o->CompareTag("trafficCar") || o->CompareTag("opponents") || o->CompareTag("Player"))
    frontCar = true;
}
