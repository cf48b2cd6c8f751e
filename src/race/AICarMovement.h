// The second, simpler opponent component: at creation it gathers the opponent's sensors and lane
// points and the run's lanes, half a second later it takes its lane's speed, and five seconds
// after creation it makes one lane-change step of the traffic's kind (a free neighbouring lane
// among the traffic, a small part of the way toward it). It has no per-frame behaviour.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class FrontCheck;
class LeftSIdeCheck;
class RightSIdeCheck;

class AICarMovement : public tw::Component {
 public:
  enum class laneNumber : int { lane1 = 0, lane2 = 1, lane3 = 2, lane4 = 3 };

  // Fields in the game's declaration order ("not read": declared for content, unused here).
  std::vector<tw::Ref<FrontCheck>> carFrontDetection;     // filled at creation; not read
  std::vector<tw::Ref<LeftSIdeCheck>> leftCarDetection;   // likewise
  std::vector<tw::Ref<RightSIdeCheck>> rightCarDetection;  // likewise
  tw::Ref<tw::GameObject> carBody;                         // not read
  std::vector<tw::Vec3> targets;  // entries 0..3: the objects tagged "Target1".."Target4"
  float MaxSpeed = 0;             // 30 at creation; not read
  float xlimitRight = 0, xlimitLeft = 0;  // not read
  bool carAtFront = false, carAtLeft = false, carAtright = false, carReachedEnd = false;  // not read
  laneNumber laneId = laneNumber::lane1;  // not read
  float MinSpeed = 5;                     // not read
  float MaxSpeedz = 15;                   // not read
  float moveSpeed = 0, targetSpeed = 0, rotationFromAcc = 0;  // not read
  float accelerateRotationCounter = 5;                         // not read
  float TransitionSpeed = 5;                                   // not read
  std::vector<tw::Ref<tw::GameObject>> TrafficSpawns;  // traffic found by the lane-change step
  float CustomDelimiterInterval = 0;  // half-length along z the target lane must have free
  float LCDTimer = 0;                 // lane-change timer, seconds
  float speed = 0;                    // 10, then the lane's speed; nothing moves by it
  bool CloseCars = false;             // a traffic car blocks the target lane
  std::vector<float> lanes;           // the run's lane x values
  float PickedLaneX = 0;              // x of the lane picked
  float LaneChangeDelay = 0;          // timer threshold, seconds
  bool changedLanes = false;          // the picked lane has been reached
  float lane0Speed = 0, lane1Speed = 0, lane2Speed = 0, lane3Speed = 0;
  int R = 0;  // 0 after the first half second: from lanes 1 and 2 the pick is the lower lane
  tw::Transform* thisTrans = nullptr;

  // Called by name five seconds after creation: one ChangeLanes().
  void StartChange();
  // One lane-change evaluation and move step.
  void ChangeLanes();
  // Tests the target lane `LaneValue` against entry `i` of `spawns`; `front` and `behind` waive
  // the ahead and behind halves of the gap. The indicator arguments have no lights to drive.
  void VerifyExecuteLaneChange(float LaneValue, bool front, bool behind,
                               const std::vector<tw::Ref<tw::GameObject>>& spawns,
                               float delimiterInterval, int i, bool LeftL, bool RightL);

  void OnCreated() override;

 private:
  tw::Routine StartUp();  // the start routine
  int LaneIndexOf(float x) const;
  float LaneSpeed(int k) const;
};
