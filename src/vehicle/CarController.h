// The player's car in a level: its assembly from the catalogue, the per-step driving model
// (speed factor, gears, engine revolutions), steering and body attitude, collisions and the crash,
// and the state it shares with the whole run through class-wide fields and events.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "shared/CarControllerState.h"
#include "state/SO_MainManager.h"

namespace tw {
class Rigidbody;
class Material;
class AudioSource;
}  // namespace tw
class carCamera;

// Per-car notification list of a completed level (handlers take no arguments). Nothing in the
// run raises it.
using DelLevelCompleted = tw::Event;

class CarController final : public tw::Component {
 public:
  // ---- authored (set on the car template)
  float maxBrakesRotation = 0;        // largest nose-down pitch while braking, degrees
  float maxAccelerationRotation = 0;  // largest nose-up pitch while accelerating, degrees
  float rotationFactorZ = 0;          // how far the body rolls in turns
  float rotationFactorY = 0;          // how far the body yaws in turns
  float handlingFactor = 0;           // overwritten at creation by the catalogue's handling
  float brakesFactor = 0;             // overwritten at creation by the catalogue's braking
  float turnSpeed = 0;                // velocity multiplier (lateral and forward); 0 after a crash
  float carSpeed = 0;                 // forward speed base; 2 at creation, 0 after a crash
  tw::Ref<tw::GameObject> carBody;    // the visible body, pitched and rolled apart from the body
  float wheelSpeed = 0;               // wheel spin, degrees per second at unit factor
  tw::Ref<tw::GameObject> particleParent;                 // nitrous flame; may be absent
  tw::Ref<tw::GameObject> leftSkidMark, rightSkidMark;    // back-wheel trails
  tw::Ref<tw::GameObject> leftSkidMark2, rightSkidMark2;  // optional second pair
  ControlTypes ControlType = ControlTypes::Accelerometer;
  // Declared for content; the run writes some of these and reads none.
  float wheelRotation = 0;
  float AcclerationFactor = 0;
  float tilt = 0;
  tw::Ref<tw::GameObject> tailLights;
  tw::Ref<tw::Material> tailLightsOffMaterial, tailLightsOnMaterial;
  float magnetPowerTime = 3;  // seconds; not read
  float nextFire = 0;

  // ---- run-time state of this car
  bool reducedSpeed = false;       // a lane-bound bump already slowed the car during this contact
  float shiftSkidMarkCounter = 0;  // wheel-spin timer of the 1-to-2 shift, seconds × 2
  float smoothSpeed = 1;           // steering smoothing factor
  bool playedShiftGearSound2 = false, playedShiftGearSound3 = false, playedShiftGearSound4 = false,
       playedShiftGearSound5 = false, playedShiftGearSound6 = false;
  float maxGear = 0;  // number of gears, 3 to 5, set at creation
  float shiftGearPause2 = 0, shiftGearPause3 = 0, shiftGearPause4 = 0, shiftGearPause5 = 0,
        shiftGearPause6 = 0;  // seconds spent in the current shift pause into that gear
  // Spinning wheels: right front, left front, right back, left back (both back entries are the
  // whole back axle when the wheel set has one). Objects owned by the scene.
  std::vector<tw::Ref<tw::GameObject>> wheelObjs = std::vector<tw::Ref<tw::GameObject>>(4);
  // Steering pivots: right front, left front.
  std::vector<tw::Ref<tw::GameObject>> frontWheels = std::vector<tw::Ref<tw::GameObject>>(2);
  float brakeSpeed = 1;  // divisor of the forward speed; 1 again in every step
  tw::Ref<carCamera> camScript;
  float moveHorizontal = 0;             // lateral velocity before turnSpeed, units per second
  float brakeRotationCounter = 0;       // current braking pitch, degrees
  float accelerateRotationCounter = 0;  // current acceleration pitch, degrees (negative: nose up)
  float moveHorizontalBoost = 0;        // steering gain by speed
  float zRotationBoost = 0;             // body turn gain (30)
  float xAccelerationInput = 0;         // last lateral input after clamping and gain
  float rotationFromAcc = 0;            // smoothed steering for body roll/yaw and wheel angle
  tw::Ref<tw::GameObject> selectedCarWheels;  // the wheel-set copy attached at creation
  DelLevelCompleted LevelCompleted;
  // Declared with the car; the run reads none of these.
  float myYaceel = 0, x = 0, timeCounter = 0, timeCounterRight = 0, velocityLeft = 0,
        velocityRight = 0, lastVelocityLeft = 0, lastVelocityRight = 0, yVelocity = 0;
  bool resetedTimeCounter = false, resetedTimeCounterRight = false;

  // ---- class-wide state of the player car under its own names; it lives in
  // shared/CarControllerState.h, where the fields are described.
  static inline bool& hasCrashed = shared::CarController.hasCrashed;
  static inline std::string& carName = shared::CarController.carName;
  static inline tw::Vec3& playerVelocity = shared::CarController.playerVelocity;
  static inline int& overtakesCounter = shared::CarController.overtakesCounter;
  static inline float& resetOvertakesCounter = shared::CarController.resetOvertakesCounter;
  static inline float& overtakesScoreBonus = shared::CarController.overtakesScoreBonus;
  static inline float& distanceToZeroOnZ = shared::CarController.distanceToZeroOnZ;
  static inline float& accelerationFactor = shared::CarController.accelerationFactor;
  static inline float& myXaccel = shared::CarController.myXaccel;
  static inline float& acceleratia = shared::CarController.acceleratia;
  static inline std::string& testDisplay = shared::CarController.testDisplay;
  static inline float& actualSpeed = shared::CarController.actualSpeed;
  static inline float& RPM = shared::CarController.RPM;
  static inline float& currentGear = shared::CarController.currentGear;
  static inline float& xLimitLeft = shared::CarController.xLimitLeft;
  static inline float& xLimitRight = shared::CarController.xLimitRight;
  static inline float& yStart = shared::CarController.yStart;
  static inline float& xStart = shared::CarController.xStart;
  static inline tw::Event& gameEnded = shared::CarController.gameEnded;
  static inline tw::Event& switchOnMagnetPower = shared::CarController.switchOnMagnetPower;
  static inline tw::Event& switchOFFMagnetPower = shared::CarController.switchOFFMagnetPower;
  static inline float& isDoubleSpeed = shared::CarController.isDoubleSpeed;
  static inline tw::Vec3& thisPosition = shared::CarController.thisPosition;
  static inline float& maxSpeed = shared::CarController.maxSpeed;

  // ---- operations
  // Sets the control scheme; the settings record calls it when the player changes scheme.
  void FncChangeControls(int controller);
  // Repaints the child "body" of carBody with the selected colour.
  void ApplySelectedMaterialToBody();
  void SetTimeZero();
  void switchoffmagnet();

  void OnEnabled() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnContactBegin(const tw::Collision& collision) override;

 private:
  // ---- assembly (CarControllerAssembly.cpp)
  void MountWheelSet();
  void PaintBody();
  void ReadCatalogue();
  // Replaces every material of the renderer on `body` whose name contains carName + "_".
  void PaintRenderer(tw::GameObject* body, const tw::Ref<tw::Material>& paint,
                     const std::string& prefix) const;

  // ---- driving model (CarControllerDriving.cpp)
  void AcceleratingUpdate(float dt);
  void CoastingUpdate(float dt);
  void BrakingUpdate(float dt);
  float& ShiftPause(int gear);
  bool& PlayedShiftSound(int gear);

  // ---- steering, attitude, skid marks (CarControllerSteering.cpp)
  void SpinAndSteerWheels(float dt, bool brake);
  void SteeringInput(float dt, float forwardVelocity);
  void MoveBody();
  void LaneBoundAndSteeringValue(float dt, float bodyX);
  void RoadSideBump();
  void BodyAttitude(float dt, bool accel, bool brake);
  void WriteAttitude(float pitch, float roll);
  void SkidMarks(float bodyX, bool brake);
  void SwitchMarks(bool on, bool includeSecondPair);
  float LateralAllowance(float forwardVelocity) const;
  float HorizontalAxis() const;
  float TiltX() const;
  bool IsHandheld() const;

  // ---- collisions and effects (CarControllerCollisions.cpp)
  void Crash(tw::GameObject* other);
  void Bump(tw::GameObject* other);
  void ShakeMainCamera();
  void showNitrousParticle();
  void hideNitrousParticle();
  void EndMagnetPower();
  tw::AudioSource* EngineSound() const;

  tw::Rigidbody* Body();
  tw::GameObject* MainCamera() const;

  // A skid mark is switched through its trail's emitting flag, or the object itself when it
  // has no trail; IsSkidMarkOn reads the same state.
  static void SetSkidMark(tw::GameObject* mark, bool on);
  static bool IsSkidMarkOn(tw::GameObject* mark);

  tw::Ref<tw::Rigidbody> body_;
  tw::Ref<tw::GameObject> mainCamera_;
};
