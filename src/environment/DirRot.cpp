// The swing, once a frame.
#include "environment/DirRot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

TW_COMPONENT(DirRot) {
  t.Field("Degrees", &DirRot::Degrees);
  t.Field("Speed", &DirRot::Speed);
  t.Field("TimeS", &DirRot::TimeS);
  t.Field("Initial", &DirRot::Initial);
  t.Field("Final", &DirRot::Final);
}

float DirRot::SwingAt(float speed, double seconds) {
  // The phase is taken modulo one swing in double precision: a float product of a long session's
  // clock would lose the swing's fraction.
  const double cycles = static_cast<double>(speed) * seconds;
  const double phase = cycles - std::floor(cycles);
  return static_cast<float>((std::sin(2.0 * std::numbers::pi * phase) + 1.0) / 2.0);
}

void DirRot::OnFrame() {
  Initial = tw::Vec3(0, 0, 0);
  Final = tw::Vec3(0, Degrees, 0);
  TimeS = SwingAt(Speed, world().time().time);
  transform().SetEulerAngles(Initial + (Final - Initial) * std::clamp(TimeS, 0.0f, 1.0f));
}
