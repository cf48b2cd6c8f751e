// The platform's motion, once per physics step: sinking toward 10.15 (dropping to 10.2 once it
// passes 11.1) while turning toward 130°, then rising toward 14.2603 three times as fast while
// turning back toward 4.8°.
#include "garage/ShowroomPlatformRotate.h"

#include <algorithm>

#include "garage/UiMainMenu.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

// Drives the showroom platform from shared flags: while goDown holds, each physics step sinks and
// turns it and, once low enough, asks for another car; while ComeUp holds, it rises and turns
// back. NextOrPrevious picks the direction of the request, which goes to the event listeners first
// and then to the canvas garage. Heights are computed from this object's own position but written
// to target, so the motion advances only if target is this object or carries it along.
TW_COMPONENT(ShowroomPlatformRotate) {
  t.Field("changedCar", &ShowroomPlatformRotate::changedCar);
  t.Field("target", &ShowroomPlatformRotate::target);
  t.Field("distance", &ShowroomPlatformRotate::distance);
  t.Field("xSpeed", &ShowroomPlatformRotate::xSpeed);
  t.Field("ySpeed", &ShowroomPlatformRotate::ySpeed);
  t.Field("yMinLimit", &ShowroomPlatformRotate::yMinLimit);
  t.Field("yMaxLimit", &ShowroomPlatformRotate::yMaxLimit);
  t.Field("rotationSpeed", &ShowroomPlatformRotate::rotationSpeed);
  t.Field("x", &ShowroomPlatformRotate::x);
  t.Field("y", &ShowroomPlatformRotate::y);
  t.Field("xx", &ShowroomPlatformRotate::xx);
  t.Field("yy", &ShowroomPlatformRotate::yy);
  t.Field("rotation", &ShowroomPlatformRotate::rotation);
}

namespace {
// The clamp makes a long step land on the goal instead of passing it: a factor of 1.2 counts as 1.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

float ShowroomPlatformRotate::ClampAngle(float angle, float min, float max) {
  // Folds one turn only, then limits: with limits -20 and 80, -370 becomes -10 and stays, while
  // 800 becomes 440 and ends at 80. min must not exceed max.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

UiMainMenu* ShowroomPlatformRotate::uiMainMenuScript() {
  // A search that finds nothing is repeated on the next call, so a garage created later is still
  // picked up.
  if (!_uiMainMenuScript) _uiMainMenuScript = world().FindObjectOfType<UiMainMenu>();
  return _uiMainMenuScript.get();
}

void ShowroomPlatformRotate::OnStart() {
  initialPosition = transform().position();
  fullyImmersedPosition = {initialPosition.x, -1.8f, initialPosition.z};
  // Both flags are shared statics that outlive this component; clearing them keeps a motion left
  // pending by an earlier scene from resuming.
  goDown = false;
  ComeUp = false;
}

void ShowroomPlatformRotate::AskForCar(bool next) {
  // The 3D garage listens to the events; the canvas garage is asked after it.
  (next ? shared::ShowroomPlatformRotate.askNextCar : shared::ShowroomPlatformRotate.askPreviousCar)
      .Raise(this);
  if (UiMainMenu* garage = uiMainMenuScript()) {
    if (next)
      garage->FncShowNextcar();
    else
      garage->FncShowPreviouscar();
  }
}

void ShowroomPlatformRotate::OnPhysicsStep() {
  tw::Transform& own = transform();
  const float dt = world().time().deltaTime;
  tw::GameObject* moved = target.get();
  if (goDown) {
    ComeUp = false;
    const tw::Vec3 euler = own.eulerAngles();
    // From 14.2603 with a step of 0.02 s this gives about 14.178: a fiftieth of the remaining way.
    const float h = Lerp(own.position().y, kSinkTarget, dt);
    const float yaw = Lerp(euler.y, kSinkYaw, dt);
    // Reads the height left by the previous step, so the request comes one step after the drop to
    // 10.2. It repeats on each further step while goDown stays set and the height stays low.
    if (moved && moved->transform().position().y < kSwapBelow && !changedCar) {
      if (NextOrPrevious == "Next")
        AskForCar(true);
      else if (NextOrPrevious == "Previous")
        AskForCar(false);
    }
    // Read after the request, because the garage or a listener may have moved the platform.
    const tw::Vec3 p = own.position();
    if (moved) moved->transform().SetPosition({p.x, h < kDropBelow ? kDropTo : h, p.z});
    own.SetEulerAngles({euler.x, yaw, euler.z});
  }
  // Not an else: if the request above sets ComeUp, the rise starts within the same step.
  if (ComeUp) {
    changedCar = false;
    const tw::Vec3 euler = own.eulerAngles();
    const float h = Lerp(own.position().y, kRiseTarget, dt * 3.0f);
    const float yaw = Lerp(euler.y, kRiseYaw, dt);
    // The approach slows down near 14.2603 without a definite end, so passing 14.26 counts as
    // arrival. The turn stops with it, at whatever yaw it has reached.
    if (h > kRestAbove) ComeUp = false;
    const tw::Vec3 p = own.position();
    if (moved) moved->transform().SetPosition({p.x, h, p.z});
    own.SetEulerAngles({euler.x, yaw, euler.z});
  }
}
