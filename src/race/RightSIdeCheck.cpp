// The right-hand sensor's ray.
#include "race/RightSIdeCheck.h"

#include "platform/core/TypeRegistry.h"
#include "race/SensorRay.h"

// Each frame overwrites rightCar with the new ray's result, so it clears once nothing is in reach.
TW_COMPONENT(RightSIdeCheck) { t.Field("rightCar", &RightSIdeCheck::rightCar); }

void RightSIdeCheck::OnCreated() { rightCar = false; }

void RightSIdeCheck::OnFrame() { rightCar = race::CastSensorRay(*this, physics_, kLength, nullptr); }
