// The blade turn, once a frame.
#include "environment/BladeRot.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

TW_COMPONENT(BladeRot) { t.Field("Speed", &BladeRot::Speed); }

void BladeRot::OnFrame() {
  transform().Rotate(tw::Vec3(0, 0, Speed * world().time().deltaTime), tw::Space::Self);
}
