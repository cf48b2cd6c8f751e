// The vertical spin, once a frame.
#include "environment/Rotate.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

// The angles are read once at creation, then advanced and written back each frame, overwriting
// turns made elsewhere.
TW_COMPONENT(Rotate) {}

void Rotate::OnCreated() { angle_ = transform().eulerAngles(); }

void Rotate::OnFrame() {
  angle_.y += kDegreesPerSecond * world().time().deltaTime;
  transform().SetEulerAngles(angle_);
}
