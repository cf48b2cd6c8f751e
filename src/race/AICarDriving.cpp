// The opponent's physics step: its speed state (the speed factor raised gear by gear, the shift
// pauses, drag and brakes) and the body's motion (the sideways command, its speed-dependent
// limit, the forward velocity, the upright body and the skid marks).
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "race/AICar.h"
#include "vehicle/GearLadders.h"

namespace {

using gears::GearCount;
using gears::Increment;
using gears::kIncrement;

void SetSkidMark(tw::GameObject* mark) {
  if (!mark) return;
  if (auto* trail = mark->GetComponent<tw::TrailRenderer>())
    trail->emitting = true;
  else
    mark->SetActive(true);
}

}  // namespace

int AICar::GearBand(int gears, float s, float m, bool coasting) {
  if (gears < 3 || gears > 5) return 0;
  return gears::GearBand(gears, s, m, coasting);
}

float AICar::GearIncrement(int gears, int gear, float af) {
  if (gears < 3 || gears > 5 || gear < 1 || gear > gears) return 0;
  const Increment inc = kIncrement[gears - 3][gear - 1];
  return af / inc.K + inc.c;
}

float& AICar::ShiftPause(int gear) {
  switch (gear) {
    case 2:
      return shiftGearPause2;
    case 3:
      return shiftGearPause3;
    case 4:
      return shiftGearPause4;
    case 5:
      return shiftGearPause5;
    default:
      return shiftGearPause6;
  }
}

void AICar::OnPhysicsStep() {
  const float dt = world().time().deltaTime;
  SpeedStep(dt);
  MotionStep(dt);
}

void AICar::SpeedStep(float dt) {
  tw::Rigidbody* rb = Body();
  // 1.
  AcclerationFactor = accelerationFactor;
  if (rb) playerVelocity = rb->velocity();
  const float s = actualSpeed;  // the previous step's speed
  const int gears = GearCount(maxGear);
  // 2.
  if (isAccelerating && isDoubleSpeed > 0.5f) isDoubleSpeed -= dt / 15;
  if (isAccelerating && s > 0) {
    // 3. Outside every band (an edge, above the top, no gears) nothing changes.
    const int band = GearBand(gears, s, maxSpeed, false);
    if (band == 1) {
      currentGear = 1;
      isDoubleSpeed += GearIncrement(gears, 1, accelerationFactor);
    } else if (band >= 2) {
      float& pause = ShiftPause(band);
      if (currentGear == static_cast<float>(band - 1) && pause < 0.2f) {
        pause += dt;  // the shift pause: no gain this step
      } else {
        currentGear = static_cast<float>(band);
        pause = 0;
        isDoubleSpeed += GearIncrement(gears, band, accelerationFactor);
      }
    }
  } else {
    // 4.
    if (s > 2 && !isBrakesOn) isDoubleSpeed -= dt / 20;
    if (!isBrakesOn)
      if (int band = GearBand(gears, s, maxSpeed, true)) currentGear = static_cast<float>(band);
  }
  // 5.
  actualSpeed = carSpeed * isDoubleSpeed * 2 / brakeSpeed;
  const float now = actualSpeed;
  // 6. No braking at or below 2, nor exactly at 2.4 or 6.
  brakeSpeed = 1;
  if (isBrakesOn) {
    isAccelerating = false;
    if (isDoubleSpeed > 0) {
      if (now > 6)
        isDoubleSpeed -= dt * brakesFactor / 13;
      else if (now > 2.4f && now < 6)
        isDoubleSpeed -= dt * brakesFactor / 22;
      else if (now > 2 && now < 2.4f)
        isDoubleSpeed -= dt * brakesFactor / 38;
    }
    if (int band = GearBand(gears, now, maxSpeed, false)) currentGear = static_cast<float>(band);
  }
}

void AICar::MotionStep(float dt) {
  const float s = actualSpeed;
  // 1. At exactly 5, 7, 9, 12, 13 or 15 the boost keeps its previous value.
  if (s < 5)
    moveHorizontalBoost = 1;
  else if (s > 5 && s < 7)
    moveHorizontalBoost = 1.02f;
  else if (s > 7 && s < 9)
    moveHorizontalBoost = 1.04f;
  else if (s > 9 && s < 12)
    moveHorizontalBoost = 1.06f;
  else if (s > 12 && s < 13)
    moveHorizontalBoost = 1.11f;
  else if (s > 13 && s < 15)
    moveHorizontalBoost = 1.14f;
  else if (s > 15)
    moveHorizontalBoost = 1.18f;
  // 2.
  const float c = tw::Clamp(2.25f * moveTowardsLeft, -0.75f, 0.75f);
  xAccelerationInput = c * moveHorizontalBoost;
  moveHorizontal = tw::Lerp(myXaccel, c * moveHorizontalBoost, smoothSpeed * dt * 9);
  // 3.
  tw::Rigidbody* rb = Body();
  const float vz = rb ? rb->velocity().z : 0.0f;
  const float L = (vz - 1.99f) / (250 - 0.4f * handlingFactor);
  moveHorizontal = tw::Clamp(moveHorizontal, -0.075f - L, L + 0.075f);
  // 4. The vertical velocity is zeroed every step.
  if (rb)
    rb->SetVelocity(turnSpeed * tw::Vec3(moveHorizontal, 0, 0.3f * carSpeed * isDoubleSpeed / brakeSpeed));
  // 5.
  if (isAccelerating || (isBrakesOn && s > 2.01f)) SetBodyRotation(tw::Quat(1, 0, 0, 0));
  // 6.
  acceleratia = moveHorizontal;
  // 7. Switched on in hard right turns, never off here.
  if (s > 10 && !isBrakesOn && moveHorizontal > L + 0.07f &&
      transform().position().x != xLimitRight) {
    SetSkidMark(leftSkidMark.get());
    SetSkidMark(leftSkidMark2.get());
  }
}
