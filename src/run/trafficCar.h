// A traffic vehicle of the run: drives ahead in its lane at a speed set by the player's speed
// and the lane, may change lane once with its indicator blinking, counts and scores a close
// overtake with a floating text, reacts to hits, and removes itself once behind the player.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tw {
class Rigidbody;
class TextMesh;
}  // namespace tw
class LightChange;

class trafficCar : public tw::Component {
 public:
  // Fields in the game's declaration order. "Authored" ones are set on the template; the others
  // are run-time state (public for the sibling behaviour and for inspection). Speeds are in run
  // units (the car advances speed / 40 per physics step), distances in scene units.
  bool canVariateSpeed = false;              // true with probability 3/5 at creation; not read
  bool playedSpecialSound = false;           // the vehicle-specific overtake sound has been decided
  bool playedCrashSound = false;             // the crash sounds have been played
  float afterCrashForwardPosition = 0;       // remaining forward slide after the player's hit
  bool changedLanes = false;                 // the lane change is complete; never evaluated again
  bool changeLanesSignal = false;            // not read
  float TrafficVehicleDestroyDistance = 7;   // authored: removal distance behind the player
  bool incrementedOvertakesCounter = false;  // this car's overtake has been counted
  tw::Transform* thisTrans = nullptr;        // own transform
  float speed = 0;                           // authored (overwritten at creation)
  float OriginalSpeed = 0;                   // authored; 10 at creation; not read
  float wheelTurnSpeed = 0;                  // authored; 0 when the car stops; not read
  tw::Ref<tw::GameObject> TrafficMaster;     // authored: "GameController", found at creation
  int RandomizerForLaneChange = 0;     // authored: 1..99; lane changes only while a multiple of 4
  tw::Vec3 InitialPosition{0, 0, 0};   // authored: position at creation; not read
  tw::Ref<LightChange> CarLaneLights;  // authored: the indicator lights on this object, or none
  float LaneChangeDelay = 0;           // authored: seconds within 75 units ahead before the move
  float LCDTimer = 0;                  // authored: the lane-change timer, seconds
  int R = 0;  // authored: 0 or 1; from lane 1 or 2, 1 turns right (higher index)
  std::vector<tw::Ref<tw::GameObject>> TrafficSpawns;  // authored: cars at the last evaluation
  std::vector<float> Lanes;           // the lane x values, copied from the run at creation
  float PickedLaneX = 0;              // authored: x of the lane being moved into
  float CustomDelimiterInterval = 0;  // authored: half-length along z the target lane needs free
  bool CloseCars = false;  // the last evaluation found a car too close in the target lane
  bool Moving = true;      // authored: the lane-change timer may still switch the lights off
  bool crashed = false;    // the player has hit this car
  tw::Ref<tw::TextMesh> currentText;           // shadow copy of the floating score text
  tw::Ref<tw::TextMesh> outlineCurrentText;    // front copy of the floating score text
  tw::Ref<tw::GameObject> overtakeParticles;   // object of the shadow copy
  tw::Ref<tw::GameObject> overtakeParticles2;  // object of the front copy
  float trafficCarOvertakeOffset = 0;          // lateral window of the overtake test
  float actualTrafficCarSpeed = 0;             // cruise target from the player's speed
  float lane0Speed = 0, lane1Speed = 0, lane2Speed = 0, lane3Speed = 0;  // per target lane

  // One lane-change evaluation and move step (from the physics step).
  void ChangeLanes();
  // Tests the target lane `laneValue` against entry `i` of `spawns` (the other car); `front` and
  // `behind` waive the ahead and behind halves of the gap; leftL / rightL pick the indicator.
  void VerifyExecuteLaneChange(float laneValue, bool front, bool behind,
                               const std::vector<tw::Ref<tw::GameObject>>& spawns,
                               float delimiterInterval, int i, bool leftL, bool rightL);
  // The "StopCar" message of a hit.
  void StopCar();
  // Removes the car's object once it is more than the removal distance behind the player.
  void DestroyCar();
  // The overtake woosh (called by name after an overtake).
  void PlayOvertakeSound();
  void CheckCarType() {}
  void GetPlayerCarSpeed() {}

  // The index (0..3) of the lane whose value equals x exactly, or -1 between lanes.
  int LaneIndexOf(float x) const;
  // The speed approached while moving into lane k (lane0Speed..lane3Speed).
  float LaneSpeed(int k) const;

  void OnCreated() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnContactBegin(const tw::Collision& collision) override;
  void OnDestroyed() override;

 protected:
  // The lane-change step this behaviour calls from its physics step.
  virtual void LaneChangeStep() { ChangeLanes(); }
  virtual float DestroyDistance() const { return TrafficVehicleDestroyDistance; }

 private:
  void Overtake(const tw::Vec3& carPos, const tw::Vec3& playerPos);
  void ShowOvertakeText(int mode, float bonus, const tw::Vec3& carPos, const tw::Vec3& playerPos);
  void AnimateTexts(float dt);
  void Hazard();
  // TrafficSpawns = every active object tagged "trafficCar" (shared by the cars of the World).
  void CollectTrafficSpawns();
  // VerifyExecuteLaneChange on positions already looked up: `o` the other car's, `own` this one's.
  void Verify(const tw::Vec3& o, const tw::Vec3& own, float laneValue, bool front, bool behind,
              float delimiterInterval, bool leftL, bool rightL, LightChange* lights);

  tw::Ref<tw::Rigidbody> shadowBody_, frontBody_;  // bodies of the two text copies
  unsigned long spawnsVersion_ = 0;  // the shared traffic list TrafficSpawns was copied from
  bool textShown_ = false;           // an overtake text has been made (so may need animating)
};
