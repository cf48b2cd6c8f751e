// The left-hand sensor's ray.
#include "race/LeftSIdeCheck.h"

#include "platform/core/TypeRegistry.h"
#include "race/SensorRay.h"

// Casts one ray per frame and keeps only whether it hit, asking for no details of the hit.
TW_COMPONENT(LeftSIdeCheck) { t.Field("leftCar", &LeftSIdeCheck::leftCar); }

void LeftSIdeCheck::OnCreated() { leftCar = false; }

void LeftSIdeCheck::OnFrame() { leftCar = race::CastSensorRay(*this, physics_, kLength, nullptr); }
