// A computer-driven race opponent: it accelerates through its gears on its own speed state,
// brakes while a forward sensor sees a car, decides once per blockage to move one lane left or
// right and slides sideways onto the target lane's point, and is knocked out of the race by a
// traffic car that touches it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tw {
class Rigidbody;
class Text;
}  // namespace tw
class FrontCheck;
class LeftSIdeCheck;
class RightSIdeCheck;

class AICar final : public tw::Component {
 public:
  // The opponent's lanes, numbered as its four target points; a higher number lies toward +x.
  enum class laneNumber : int { lane1 = 0, lane2 = 1, lane3 = 2, lane4 = 3 };

  // Fields in the game's declaration order; "authored" ones are set on the scene object. Speeds
  // are the speed-state units of the player's car; distances scene units.
  std::string carName;                 // authored: the driver's name in the knock-out message
  tw::Ref<tw::Text> knockOutText;      // authored: the knock-out message (scene-owned)
  tw::Vec3 playerVelocity{0, 0, 0};    // the body's velocity at the start of the last step
  float distanceToZeroOnZ = 0;         // z at set-up
  float AcclerationFactor = 0;         // copy of accelerationFactor, every physics step
  float handlingFactor = 0;            // authored: widens the lateral speed limit
  float accelerationFactor = 0;        // authored: top speed and the gear increments
  float brakesFactor = 0;              // authored: braking strength
  float myXaccel = 0;                  // authored: start of the lateral blend every step
  float acceleratia = 0;               // copy of the lateral command after each step
  float smoothSpeed = 1;               // lateral blend rate
  float actualSpeed = 5;               // the speed state the gears read (2 after set-up)
  float currentGear = 1;               // 1 to maxGear
  float maxGear = 0;                   // 3, 4 or 5 from the top speed; 0 at a band edge
  float xLimitRight = 0;               // authored: no skid marks exactly there
  float yStart = 0, xStart = 0;        // authored: where set-up puts the body (z kept)
  float shiftGearPause2 = 0, shiftGearPause3 = 0, shiftGearPause4 = 0, shiftGearPause5 = 0,
        shiftGearPause6 = 0;           // seconds spent in the pause before shifting into gear n
  float turnSpeed = 0;                 // authored: multiplier of the body's whole velocity
  float carSpeed = 0;                  // 2 after set-up; 0 stops the car (the finish)
  float isDoubleSpeed = 1;             // the speed factor D (0.5 when enabled)
  tw::Transform* thisTrans = nullptr;  // own transform
  tw::Vec3 thisPosition{0, 0, 0};      // position at set-up
  float brakeSpeed = 1;                // divisor of speed and velocity; always 1
  float moveHorizontal = 0;            // lateral command after blending and limiting
  float moveHorizontalBoost = 0;       // speed-dependent boost of the lateral command
  float xAccelerationInput = 0;        // clamped command times boost
  float maxSpeed = 0;                  // 70 + 1.4 × accelerationFactor, set at set-up
  tw::Ref<tw::GameObject> leftSkidMark, leftSkidMark2;  // authored; the second may be absent
  bool isAccelerating = false, isBrakesOn = false;      // pedals chosen by the front sensors
  float moveTowardsLeft = 0;  // lateral command: +0.1 moving right, -0.1 moving left, else 0
  bool isCarAtFront = false, isCarAtRight = false, isCarAtLeft = false;  // sensor summaries
  bool movingTowardsRight = false;  // a move LEFT is under way (set by MoveCartoLeft)
  bool movingTowardsLeft = false;   // a move RIGHT is under way (set by MoveCartoRight)
  std::vector<tw::Ref<FrontCheck>> frontCar;      // the child sensors; entries 0 to 2 are read
  std::vector<tw::Ref<LeftSIdeCheck>> leftCar;
  std::vector<tw::Ref<RightSIdeCheck>> rightCar;
  bool once = false;   // a lane decision has been taken and not yet completed
  bool check = false;  // set when a move completes; not read
  std::vector<tw::Vec3> targets;  // authored: the four lane points (from "Target1".."Target4")
  laneNumber laneId = laneNumber::lane1;  // authored: current lane

  // Steps of the frame step, public as in the game.
  void CheckCarAtFront();
  void CheckCarAtLeftSide();
  void CheckCarAtRightSide();
  void AssignTargetAxis();
  void TakeDecision();
  void MoveCartoRight();
  void MoveCartoLeft();
  // Hides the knock-out message (called by name 2 s after a knock-out).
  void SetOffText();

  // The gear whose band holds speed s for a car of `gears` gears and top speed m (every edge
  // excluded), or 0 on an edge, above the top band or for a car without gears. `coasting` moves
  // the top of a four-gear car's gear 2 to m / 16.5.
  static int GearBand(int gears, float s, float m, bool coasting);
  // The increment of the speed factor in gear `gear` of a `gears`-gear car.
  static float GearIncrement(int gears, int gear, float af);
  // maxGear for top speed m: 3 below 134, 4 strictly between 134 and 183, 5 above 183, else 0.
  static float GearsFor(float m);

  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnContactBegin(const tw::Collision& collision) override;

 private:
  void FindSensors();
  void FindTargets();
  void SpeedStep(float dt);
  void MotionStep(float dt);
  // A move by one lane toward `step` (+1 right, -1 left); the body of MoveCartoRight/Left.
  void MoveCarto(int step);
  bool AnySide(bool left) const;
  void PlaceBody(const tw::Vec3& p);
  void SetBodyRotation(const tw::Quat& q);
  float& ShiftPause(int gear);
  tw::Rigidbody* Body();

  tw::Ref<tw::Rigidbody> body_;
  bool reportedBody_ = false, reportedSensors_ = false;
};
