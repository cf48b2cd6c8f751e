// The axis-driven move, once a frame.
#include "environment/ShowcaseMovement.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

// Each frame the axis value times the frame time becomes a world z step: 0.5 over 0.02 s moves
// 0.01 units.
TW_COMPONENT(ShowcaseMovement) {}

void ShowcaseMovement::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in) return;
  const float v = in->GetAxis("Horizontal");
  transform().Translate(tw::Vec3(0, 0, v * world().time().deltaTime), tw::Space::World);
}
