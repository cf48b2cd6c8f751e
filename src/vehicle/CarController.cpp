// The car's registration, construction, enabling, control-scheme listener and the order of its
// physics step; each concern of the step lives in its own CarController*.cpp.
#include "vehicle/CarController.h"

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "shared/UiGamePlayState.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/carCamera.h"

TW_REGISTRATION(ControlTypesEnum) {
  tw::RegisterEnumType<ControlTypes>("ControlTypes",
                                     {{"Accelerometer", 0}, {"Buttons", 1}, {"Steering", 2}});
}

TW_COMPONENT(CarController) {
  t.Field("maxBrakesRotation", &CarController::maxBrakesRotation);
  t.Field("maxAccelerationRotation", &CarController::maxAccelerationRotation);
  t.Field("rotationFactorZ", &CarController::rotationFactorZ);
  t.Field("rotationFactorY", &CarController::rotationFactorY);
  t.Field("handlingFactor", &CarController::handlingFactor);
  t.Field("brakesFactor", &CarController::brakesFactor);
  t.Field("turnSpeed", &CarController::turnSpeed);
  t.Field("carSpeed", &CarController::carSpeed);
  t.Field("carBody", &CarController::carBody);
  t.Field("wheelSpeed", &CarController::wheelSpeed);
  t.Field("particleParent", &CarController::particleParent);
  t.Field("leftSkidMark", &CarController::leftSkidMark);
  t.Field("rightSkidMark", &CarController::rightSkidMark);
  t.Field("leftSkidMark2", &CarController::leftSkidMark2);
  t.Field("rightSkidMark2", &CarController::rightSkidMark2);
  t.Field("ControlType", &CarController::ControlType);
  t.Field("wheelRotation", &CarController::wheelRotation);
  t.Field("AcclerationFactor", &CarController::AcclerationFactor);
  t.Field("tilt", &CarController::tilt);
  t.Field("tailLights", &CarController::tailLights);
  t.Field("tailLightsOffMaterial", &CarController::tailLightsOffMaterial);
  t.Field("tailLightsOnMaterial", &CarController::tailLightsOnMaterial);
  t.Field("magnetPowerTime", &CarController::magnetPowerTime);
  t.Field("nextFire", &CarController::nextFire);
  t.Method("FncChangeControls", &CarController::FncChangeControls);
  t.Method("ApplySelectedMaterialToBody", &CarController::ApplySelectedMaterialToBody);
  t.Method("SetTimeZero", &CarController::SetTimeZero);
  t.Method("switchoffmagnet", &CarController::switchoffmagnet);
}

void CarController::FncChangeControls(int controller) {
  ControlType = static_cast<ControlTypes>(controller);
}

tw::Rigidbody* CarController::Body() {
  if (!body_) body_ = gameObject()->GetComponent<tw::Rigidbody>();
  return body_.get();
}

tw::GameObject* CarController::MainCamera() const { return mainCamera_.get(); }

void CarController::OnEnabled() {
  body_ = gameObject()->GetComponent<tw::Rigidbody>();
  tw::Camera* cam = tw::Camera::main(world());
  mainCamera_ = cam ? cam->gameObject() : world().FindWithTag("MainCamera");
  isDoubleSpeed = 0.5f;
  camScript = mainCamera_ ? mainCamera_->GetComponent<carCamera>() : nullptr;
  if (camScript) camScript->targetTrans = gameObject();
  if (SO_MainManager* settings = SO_MainManager::Instance()) {
    ControlType = static_cast<ControlTypes>(settings->ControlType);
    // Replaces whatever car listened before; the owner check drops it once this car is gone.
    settings->DelControllerType.Set([this](int c) { FncChangeControls(c); }, this);
  } else {
    tw::Log::Error(
        "{}: the settings record SO_MainManager is missing; the car keeps its "
        "authored control scheme",
        name());
  }
}

void CarController::OnPhysicsStep() {
  const float dt = world().time().deltaTime;
  tw::Rigidbody* rb = Body();
  if (!rb) return;  // reported once at creation; a car without a body cannot drive

  // The body velocity others read this step, and the overtake combo running out.
  playerVelocity = rb->velocity();
  if (resetOvertakesCounter > 0) {
    resetOvertakesCounter -= dt;
  } else {
    overtakesCounter = 0;
    overtakesScoreBonus = 100;
  }

  // Holding the accelerator slowly costs speed factor (the drag that the shifts make up for).
  if (AccelerationIndicator::isAccelerating && isDoubleSpeed > 0.5f) isDoubleSpeed -= dt / 15;
  if (!AccelerationIndicator::isAccelerating) hideNitrousParticle();

  // Accelerating through the gears, or coasting down when neither pedal is held.
  if (AccelerationIndicator::isAccelerating && actualSpeed > 0) {
    AcceleratingUpdate(dt);
  } else {
    shiftSkidMarkCounter = 0;
    if (actualSpeed > 2 && !shared::UiGamePlay.IsBrakesOn) isDoubleSpeed -= dt / 20;
    if (!shared::UiGamePlay.IsBrakesOn) CoastingUpdate(dt);
  }

  // The speed every other part of the run reads; the brake divisor holds for one step only.
  actualSpeed = carSpeed * isDoubleSpeed * 2 / brakeSpeed;
  brakeSpeed = 1;

  // Braking after the speed is published, so a brake press shows from the next step on.
  if (shared::UiGamePlay.IsBrakesOn && isDoubleSpeed > 0) BrakingUpdate(dt);

  // Wheels, steering, the body's motion and attitude, the speed text and the skid marks.
  const bool brake = shared::UiGamePlay.IsBrakesOn;
  SpinAndSteerWheels(dt, brake);
  SteeringInput(dt, rb->velocity().z);
  MoveBody();
  const float bodyX = rb->position().x;
  LaneBoundAndSteeringValue(dt, bodyX);
  BodyAttitude(dt, AccelerationIndicator::isAccelerating, brake);
  acceleratia = moveHorizontal;
  testDisplay = tw::FormatDefault(static_cast<float>(tw::RoundHalfEven(10.0f * actualSpeed)));
  SkidMarks(bodyX, brake);
  thisPosition = transform().position();
}
