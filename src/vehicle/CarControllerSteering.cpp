// The lateral half of the car's physics step: wheel spin and steering angle, steering input and
// its speed-dependent bound, body motion within the lane bounds, the road-side bump, the body's
// pitch, roll and yaw, and the skid marks.
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TrailRenderer.h"
#include "shared/UiGamePlayState.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"

using tw::Clamp;
using tw::Lerp;
using tw::Vec3;

// Turns steering input into sideways motion, body rotation, wheel angles and skid marks, in
// numbered steps that hand results on through member fields. SteeringInput sets moveHorizontal,
// MoveBody uses it as lateral velocity and clamps the body between the lane limits, and
// LaneBoundAndSteeringValue derives rotationFromAcc, which BodyAttitude writes out as yaw and
// roll. SpinAndSteerWheels has a lower step number than the code that updates rotationFromAcc, so
// in that order the front wheels show the previous step's value. SkidMarks compares moveHorizontal
// with the same allowance that bounded it.
void CarController::SetSkidMark(tw::GameObject* mark, bool on) {
  if (!mark) return;
  if (auto* trail = mark->GetComponent<tw::TrailRenderer>())
    trail->emitting = on;
  else
    mark->SetActive(on);
}

// Looks at the same thing SetSkidMark changes: the trail's emitting flag if there is a trail, else
// the object's active state. Both must keep that preference, or a mark switched on could read as
// off.
bool CarController::IsSkidMarkOn(tw::GameObject* mark) {
  if (!mark) return false;
  if (auto* trail = mark->GetComponent<tw::TrailRenderer>()) return trail->emitting;
  return mark->activeSelf();
}

// Without an input service this reports a non-handheld device, and the two readers below return 0,
// so the car runs straight instead of failing.
bool CarController::IsHandheld() const {
  const tw::Input* in = world().service<tw::Input>();
  return in && in->isHandheld();
}

float CarController::HorizontalAxis() const {
  const tw::Input* in = world().service<tw::Input>();
  return in ? in->GetAxis("Horizontal") : 0.0f;
}

float CarController::TiltX() const {
  const tw::Input* in = world().service<tw::Input>();
  return in ? in->acceleration().x : 0.0f;
}

// Grows with forward speed, and faster for a higher handlingFactor, which shrinks the divisor.
// With handlingFactor 50 and velocity 21.99 it is 20 / 230, about 0.087; below 1.99 it turns
// slightly negative.
float CarController::LateralAllowance(float forwardVelocity) const {
  return (forwardVelocity - 1.99f) / (250 - 0.4f * handlingFactor);
}

// Step 8.
void CarController::SpinAndSteerWheels(float dt, bool brake) {
  // The speed factor stays at 0.99 up to a speed of 2.97 and stops growing at 15, where it reaches
  // 5; at speed 9 it is 3.
  const float spin = wheelSpeed * dt * Clamp(actualSpeed / 3, 0.99f, 5.0f);
  for (size_t i = 0; i < wheelObjs.size(); ++i) {
    if (i >= 2 && brake) continue;  // the back wheels lock while braking
    if (tw::GameObject* w = wheelObjs[i].get())
      w->transform().Rotate(Vec3(spin, 0, 0), tw::Space::Self);
  }
  tw::GameObject* right = frontWheels.size() > 0 ? frontWheels[0].get() : nullptr;
  tw::GameObject* left = frontWheels.size() > 1 ? frontWheels[1].get() : nullptr;
  if (right && left) {
    // Both front wheels take x and z from the right one, so their spin stays in step and only the
    // steering angle is replaced. A rotationFromAcc of 0.3 gives 25.5.
    const Vec3 e = right->transform().eulerAngles();
    const Vec3 steer(e.x, rotationFromAcc * 85, e.z);
    right->transform().SetEulerAngles(steer);
    left->transform().SetEulerAngles(steer);
  }
}

// Step 9.
void CarController::SteeringInput(float dt, float forwardVelocity) {
  const float S = actualSpeed;
  if (S < 5)
    moveHorizontalBoost = 1;
  else if (S > 5 && S < 7)
    moveHorizontalBoost = 1.02f;
  else if (S > 7 && S < 9)
    moveHorizontalBoost = 1.04f;
  else if (S > 9 && S < 12)
    moveHorizontalBoost = 1.06f;
  else if (S > 12 && S < 13)
    moveHorizontalBoost = 1.11f;
  else if (S > 13 && S < 15)
    moveHorizontalBoost = 1.14f;
  else if (S > 15)
    moveHorizontalBoost = 1.18f;
  // Exactly on 5, 7, 9, 12, 13 or 15 the gain keeps its previous value.

  if (ControlType == ControlTypes::Buttons || ControlType == ControlTypes::Steering) {
    // Full input is reached at a third of the axis range (0.75 / 2.25). Since the gain comes after
    // the clamp, the result can rise to 0.75 * 1.18 = 0.885.
    xAccelerationInput = Clamp(HorizontalAxis() * 2.25f, -0.75f, 0.75f) * moveHorizontalBoost;
    // myXaccel is always 0: the input is scaled, not smoothed across steps.
    moveHorizontal = Lerp(myXaccel, xAccelerationInput, smoothSpeed * dt * 9);
  } else {
    // Tilt saturates near 0.45. Unlike the branch above, this one eases from the last step's
    // moveHorizontal, and an input of exactly 0, 0.25 or -0.25 leaves that value as it is. A
    // handlingFactor of 60 gives the same rate of 9 as the buttons.
    xAccelerationInput = Clamp(TiltX() * 1.1f, -0.5f, 0.5f) * moveHorizontalBoost;
    if (xAccelerationInput != 0 && xAccelerationInput != 0.25f && xAccelerationInput != -0.25f)
      moveHorizontal =
          Lerp(moveHorizontal, xAccelerationInput, smoothSpeed * dt * (handlingFactor / 30 + 7));
  }

  // The bound comes last so that it holds for every control scheme. At standstill with
  // handlingFactor 0 it is still about 0.067 to either side.
  const float L = LateralAllowance(forwardVelocity);
  moveHorizontal = Clamp(moveHorizontal, -0.075f - L, L + 0.075f);
}

// Step 10.
void CarController::MoveBody() {
  tw::Rigidbody* rb = Body();
  // turnSpeed scales the sideways and forward parts alike, while isDoubleSpeed and brakeSpeed act
  // on the forward part only.
  rb->SetVelocity(Vec3(moveHorizontal, 0, carSpeed * 0.3f * isDoubleSpeed / brakeSpeed) *
                  turnSpeed);
  const Vec3 p = rb->position();
  // The clamp stores the limit value itself, which is what lets later steps detect a lane bound
  // with an exact comparison. The height is pinned to yStart on each call.
  rb->SetPosition(Vec3(Clamp(p.x, xLimitLeft, xLimitRight), yStart, p.z));
  zRotationBoost = 30;
}

// Takes 0.4 off the speed factor but never ends below 0.5: 1.5 becomes 1.1, while 0.9 or less
// becomes 0.5. Setting reducedSpeed keeps the next steps on the bound from bumping again.
void CarController::RoadSideBump() {
  isDoubleSpeed = isDoubleSpeed > 0.9f ? isDoubleSpeed - 0.4f : 0.5f;
  if (SoundController::Static) SoundController::Static->PlayRoadSideBump();
  reducedSpeed = true;
}

// Step 11, first half: one bump per contact with a lane bound; leaving the bound re-arms it.
void CarController::LaneBoundAndSteeringValue(float dt, float bodyX) {
  const bool onBound = bodyX == xLimitRight || bodyX == xLimitLeft;
  if (IsHandheld()) {
    if (onBound) {
      rotationFromAcc = Lerp(rotationFromAcc, 0.0f, 20 * dt);
      if (!reducedSpeed) RoadSideBump();
    } else {
      // On a handheld the angle eases towards the raw input, not moveHorizontal. The input
      // saturates at about 0.22, and with the top gain of 1.18 the target is at most 0.354.
      const float input = ControlType == ControlTypes::Accelerometer ? TiltX() : HorizontalAxis();
      rotationFromAcc =
          Lerp(rotationFromAcc,
               Clamp(input * 1.35f, -0.3f, 0.3f) * Clamp(moveHorizontalBoost, 0.0f, 1.25f), 5 * dt);
      reducedSpeed = false;
    }
  } else {
    if (onBound) {
      if (!reducedSpeed) RoadSideBump();
      rotationFromAcc = Lerp(rotationFromAcc, 0.0f, 20 * dt);
    } else {
      rotationFromAcc = moveHorizontal;
      reducedSpeed = false;
    }
  }
}

// Only the visible carBody gets the pitch; the rigid body gets yaw and a fixed 0.7 share of roll.
// With rotationFromAcc 0.2, boost 30 and both factors 1, yaw is 6, the rigid body rolls 4.2 and
// carBody 4.8 at roll 0.8.
void CarController::WriteAttitude(float pitch, float roll) {
  const float r = rotationFromAcc * zRotationBoost;
  Body()->SetRotation(tw::QuatFromEuler(Vec3(0, r * rotationFactorY, r * 0.7f * rotationFactorZ)));
  if (tw::GameObject* b = carBody.get())
    b->transform().SetRotation(
        tw::QuatFromEuler(Vec3(pitch, r * rotationFactorY, r * roll * rotationFactorZ)));
}

// Step 11, second half.
void CarController::BodyAttitude(float dt, bool accel, bool brake) {
  float& A = accelerateRotationCounter;
  float& B = brakeRotationCounter;
  // Accelerating wins over braking, and each of the two clears the other's counter. A counts down
  // from 0 as the nose lifts, B counts up as it dips. The nose lifts only while all five shift
  // pauses tested here are 0; a running pause lets it sink back.
  if (accel && A < 3) {
    B = 0;
    if (shiftGearPause2 != 0 || shiftGearPause3 != 0) {
      if (A < 0) A += 15 * dt;  // an early shift pause: the nose comes back down
    } else if (shiftGearPause4 == 0 && shiftGearPause5 == 0 && shiftGearPause6 == 0) {
      if (A > -maxAccelerationRotation) A -= 10 * dt;  // the nose lifts
    } else {
      if (A < 0) A += 15 * dt;
    }
    WriteAttitude(A, 0.8f);
  } else if (brake && B < 5 && actualSpeed > shared::kBrakeSpeedThreshold) {
    A = 0;
    if (B < maxBrakesRotation) B += 22 * dt;
    WriteAttitude(B, 0.8f);
  } else {
    // This branch also runs with the brake held at or below the speed threshold. The counters are
    // then frozen and written as they stand; they relax only when both pedals are up.
    if (!accel && !brake) {
      if (A < 0) A += 15 * dt;
      B = Lerp(B, 0.0f, 12 * dt);
    }
    if (A != 0) WriteAttitude(A, 1);
    if (B != 0) WriteAttitude(B, 1);  // when both are non-zero this write is the one that stays
    // Yaw and roll must still follow the steering when there is no pitch left to show.
    if (A == 0 && B == 0) WriteAttitude(0, 1);
  }
}

void CarController::SwitchMarks(bool on, bool includeSecondPair) {
  SetSkidMark(leftSkidMark.get(), on);
  SetSkidMark(rightSkidMark.get(), on);
  if (includeSecondPair && leftSkidMark2 && rightSkidMark2) {
    SetSkidMark(leftSkidMark2.get(), on);
    SetSkidMark(rightSkidMark2.get(), on);
  }
}

// Step 13.
void CarController::SkidMarks(float bodyX, bool brake) {
  SoundController* sound = SoundController::Static;
  const float S = actualSpeed;
  if (brake && S > 4) {
    SwitchMarks(true, true);
    if (sound) sound->PlaySkidMarkSound(2.5f);
    return;
  }
  // A shift counter between 0 and 0.25 switches the marks on and exactly 0 switches them off. From
  // 0.25 upwards nothing is touched, so the marks keep their state until the counter returns to 0.
  if (S <= 10 || brake) {
    // Wheel spin of the 1-to-2 shift.
    const float c = shiftSkidMarkCounter;
    if (c != 0 && c < 0.25f) {
      SwitchMarks(true, true);
      if (sound) sound->PlaySkidMarkSound(1);
    } else if (c == 0) {
      SwitchMarks(false, true);
      if (sound) sound->StopSkidMarkSound();
    }
    return;
  }
  // Steering skids above speed 10 with the brake off.
  const float L = LateralAllowance(Body()->velocity().z);
  const bool atRight = bodyX == xLimitRight;
  const bool atLeft = bodyX == xLimitLeft;
  // The threshold is L + 0.07, just under the L + 0.075 that SteeringInput allows, so the left
  // marks need almost full steering to the right. On the right bound the car cannot slide further,
  // so no skid starts there.
  if (moveHorizontal > L + 0.09f - 0.02f && !atRight) {
    SetSkidMark(leftSkidMark.get(), true);
    SetSkidMark(leftSkidMark2.get(), true);
    if (sound) sound->PlaySkidMarkSound(0.4f);
  } else if (moveHorizontal < -L + 0.02f && !atLeft) {
    SetSkidMark(rightSkidMark.get(), true);  // the second right mark stays as it is here
    if (sound) sound->PlaySkidMarkSound(0.4f);
  } else if (atLeft || atRight) {
    SwitchMarks(false, true);
    if (sound) sound->StopSkidMarkSound();
  } else {
    // Testing the marks first means the sound is stopped only when a skid of the first pair ends,
    // not on each step of straight driving. The second pair is tested separately because this call
    // leaves it out.
    if (IsSkidMarkOn(leftSkidMark.get()) || IsSkidMarkOn(rightSkidMark.get())) {
      SwitchMarks(false, false);
      if (sound) sound->StopSkidMarkSound();
    }
    if (leftSkidMark2 && rightSkidMark2 &&
        (IsSkidMarkOn(leftSkidMark2.get()) || IsSkidMarkOn(rightSkidMark2.get()))) {
      SetSkidMark(leftSkidMark2.get(), false);
      SetSkidMark(rightSkidMark2.get(), false);
    }
  }
}
