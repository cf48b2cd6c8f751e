// The simpler opponent component: its start routine, the lane speeds and the one lane-change
// step five seconds after creation.
#include "race/AICarMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "race/FrontCheck.h"
#include "race/LeftSIdeCheck.h"
#include "race/RightSIdeCheck.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"

// Prepares an opponent's lane data in a start routine, then runs a single timed lane-change step.
// That step picks a neighbouring lane, tests it against each traffic car through
// VerifyExecuteLaneChange, and moves the car if the timer has passed its delay and nothing blocks.
// The test answers through CloseCars and PickedLaneX, so both must be settled before the move
// reads them. Lanes are recognised by exact x, which the move keeps possible by snapping at the
// end.
TW_REGISTRATION(AICarMovementLaneNumber) {
  tw::RegisterEnumType<AICarMovement::laneNumber>(
      "AICarMovement/laneNumber", {{"lane1", 0}, {"lane2", 1}, {"lane3", 2}, {"lane4", 3}});
}

TW_COMPONENT(AICarMovement) {
  t.Field("carBody", &AICarMovement::carBody);
  t.Field("targets", &AICarMovement::targets);
  t.Field("MaxSpeed", &AICarMovement::MaxSpeed);
  t.Field("xlimitRight", &AICarMovement::xlimitRight);
  t.Field("xlimitLeft", &AICarMovement::xlimitLeft);
  t.Field("laneId", &AICarMovement::laneId);
  t.Field("MinSpeed", &AICarMovement::MinSpeed);
  t.Field("MaxSpeedz", &AICarMovement::MaxSpeedz);
  t.Field("TransitionSpeed", &AICarMovement::TransitionSpeed);
  t.Field("TrafficSpawns", &AICarMovement::TrafficSpawns);
  t.Field("CustomDelimiterInterval", &AICarMovement::CustomDelimiterInterval);
  t.Field("LCDTimer", &AICarMovement::LCDTimer);
  t.Field("speed", &AICarMovement::speed);
  t.Field("PickedLaneX", &AICarMovement::PickedLaneX);
  t.Field("LaneChangeDelay", &AICarMovement::LaneChangeDelay);
  t.Field("R", &AICarMovement::R);
  // Invoke in StartUp looks the method up by this string, so the two spellings must agree.
  t.Method("StartChange", &AICarMovement::StartChange);
  t.Method("ChangeLanes", &AICarMovement::ChangeLanes);
}

namespace {

constexpr const char* kTargetTags[4] = {"Target1", "Target2", "Target3", "Target4"};
constexpr int kLaneCount = 4;

}  // namespace

void AICarMovement::OnCreated() { StartRoutine(StartUp()); }

tw::Routine AICarMovement::StartUp() {
  // Due well after the half-second wait below, so the lane speed and R are set by then.
  Invoke("StartChange", 5);
  MaxSpeed = 30;
  carFrontDetection.clear();
  leftCarDetection.clear();
  rightCarDetection.clear();
  for (FrontCheck* s : gameObject()->GetComponentsInChildren<FrontCheck>())
    carFrontDetection.emplace_back(s);
  for (LeftSIdeCheck* s : gameObject()->GetComponentsInChildren<LeftSIdeCheck>())
    leftCarDetection.emplace_back(s);
  for (RightSIdeCheck* s : gameObject()->GetComponentsInChildren<RightSIdeCheck>())
    rightCarDetection.emplace_back(s);
  // Pads a short authored list so that indices 0 to 3 exist; a tag that is not found leaves its
  // entry as it was.
  if (targets.size() < 4) targets.resize(4, tw::Vec3(0, 0, 0));
  for (int i = 0; i < 4; ++i)
    if (tw::GameObject* t = world().FindWithTag(kTargetTags[i])) targets[i] = t->transform().position();
  lanes = shared::GamePlayController.LanesForLaneChange;
  speed = 10;
  // The lane speeds are fractions of the starting 10: 1.5, 7, 12 and 3.
  lane0Speed = 10 * 0.15f;
  lane1Speed = 10 * 0.7f;
  lane2Speed = 10 * 1.2f;
  lane3Speed = 10 * 0.3f;
  thisTrans = &transform();
  co_await tw::WaitSeconds{0.5f};
  const int k = LaneIndexOf(transform().position().x);
  // A car that stands on no lane keeps the speed of 10.
  if (k >= 0) speed = LaneSpeed(k);
  R = 0;
}

// Returns -1 unless x equals a lane value exactly, so a car part of the way across has no lane.
// Lanes past the fourth are ignored because they have no speed.
int AICarMovement::LaneIndexOf(float x) const {
  const int n = std::min<int>(kLaneCount, static_cast<int>(lanes.size()));
  for (int k = 0; k < n; ++k)
    if (x == lanes[static_cast<size_t>(k)]) return k;
  return -1;
}

float AICarMovement::LaneSpeed(int k) const {
  switch (k) {
    case 0:
      return lane0Speed;
    case 1:
      return lane1Speed;
    case 2:
      return lane2Speed;
    // Also catches -1, so callers must rule that out first.
    default:
      return lane3Speed;
  }
}

void AICarMovement::StartChange() { ChangeLanes(); }

void AICarMovement::ChangeLanes() {
  tw::Log::Info("in change lanes funstion");
  if (!thisTrans) thisTrans = &transform();
  const float dt = world().time().deltaTime;
  TrafficSpawns.clear();
  for (tw::GameObject* o : world().FindAllWithTag("trafficCar")) TrafficSpawns.emplace_back(o);
  // Cleared once before the loop; a block found for one car then lasts through the remaining cars.
  CloseCars = false;
  const tw::Vec3 own = thisTrans->position();
  const int k = LaneIndexOf(own.x);
  int target = -1;  // lane 0 picks lane 1, lane 3 lane 2; lanes 1 and 2 by R
  switch (k) {
    case 0:
      target = 1;
      break;
    case 1:
      target = R != 0 ? 2 : 0;
      break;
    case 2:
      target = R != 0 ? 3 : 1;
      break;
    case 3:
      target = 2;
      break;
    default:
      break;  // between lanes: no pick
  }
  // A run may have fewer than four lanes: with a single lane, lane 0 picks index 1, which is
  // rejected here.
  if (target >= 0 && static_cast<size_t>(target) < lanes.size())
    for (size_t i = 0; i < TrafficSpawns.size(); ++i) {
      tw::GameObject* other = TrafficSpawns[i].get();
      if (!other || &other->transform() == thisTrans) continue;
      VerifyExecuteLaneChange(lanes[static_cast<size_t>(target)], false, false, TrafficSpawns,
                              CustomDelimiterInterval, static_cast<int>(i), false, false);
    }
  const float playerZ = shared::CarController.thisPosition.z;
  if (own.z < playerZ + 75) LCDTimer += dt;
  // Skips the wait when the car is less than 28 ahead of the player, or behind. With the player at
  // z 100, a car at 120 passes the delay at once, one at 150 just gains dt, and one at 200 gains
  // nothing.
  if (own.z < playerZ + 28) LCDTimer = LaneChangeDelay + 1;
  if (LCDTimer > LaneChangeDelay && !CloseCars) {
    const int picked = LaneIndexOf(PickedLaneX);
    if (picked >= 0) speed = tw::Lerp(speed, LaneSpeed(picked), 0.5f * dt);
    const tw::Vec3 p = thisTrans->position();
    // Only x changes. With dt 0.02 the factor is 0.01, so a lane 4 units away brings the car 0.04
    // closer.
    tw::Vec3 moved = tw::Lerp(p, tw::Vec3(PickedLaneX, p.y, p.z), 0.5f * dt);
    if (std::fabs(moved.x - PickedLaneX) < 0.01f) {
      // Snapped to the exact lane value, since LaneIndexOf would not recognise a nearly equal x.
      moved.x = PickedLaneX;
      changedLanes = true;
    }
    thisTrans->SetPosition(moved);
  }
}

void AICarMovement::VerifyExecuteLaneChange(float LaneValue, bool front, bool behind,
                                            const std::vector<tw::Ref<tw::GameObject>>& spawns,
                                            float delimiterInterval, int i, bool, bool) {
  if (!thisTrans || i < 0 || static_cast<size_t>(i) >= spawns.size()) return;
  tw::GameObject* other = spawns[static_cast<size_t>(i)].get();
  if (!other) return;
  const tw::Vec3 o = other->transform().position();
  const tw::Vec3 own = thisTrans->position();
  // Both bounds are exclusive: with own z 100 and an interval of 10, a car in the target lane
  // blocks from just above 90 to just below 110.
  if (o.x == LaneValue && (front || own.z + delimiterInterval > o.z) &&
      (behind || own.z - delimiterInterval < o.z)) {
    CloseCars = true;
    PickedLaneX = own.x;
  } else if (o.x != LaneValue && CloseCars) {
    // After a block, a car in some other lane must not restore the target as the pick.
    PickedLaneX = own.x;
    changedLanes = false;
  } else {
    // Also reached after a block by a car in the target lane but outside the gap; CloseCars still
    // holds the move back then.
    PickedLaneX = LaneValue;
  }
}
