// The opponent's registration, set-up, frame step (sensors, the one lane decision per blockage,
// the sideways move) and its knock-out by traffic. The speed state and the body's motion are in
// AICarDriving.cpp.
#include "race/AICar.h"

#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "race/FrontCheck.h"
#include "race/LeftSIdeCheck.h"
#include "race/RightSIdeCheck.h"

// The numbers must match the enum's own values, because MoveCarto uses laneId as an index into
// targets.
TW_REGISTRATION(AICarLaneNumber) {
  tw::RegisterEnumType<AICar::laneNumber>(
      "AICar/laneNumber", {{"lane1", 0}, {"lane2", 1}, {"lane3", 2}, {"lane4", 3}});
}

TW_COMPONENT(AICar) {
  t.Field("carName", &AICar::carName);
  t.Field("knockOutText", &AICar::knockOutText);
  t.Field("playerVelocity", &AICar::playerVelocity);
  t.Field("distanceToZeroOnZ", &AICar::distanceToZeroOnZ);
  t.Field("AcclerationFactor", &AICar::AcclerationFactor);
  t.Field("handlingFactor", &AICar::handlingFactor);
  t.Field("accelerationFactor", &AICar::accelerationFactor);
  t.Field("brakesFactor", &AICar::brakesFactor);
  t.Field("myXaccel", &AICar::myXaccel);
  t.Field("acceleratia", &AICar::acceleratia);
  t.Field("actualSpeed", &AICar::actualSpeed);
  t.Field("currentGear", &AICar::currentGear);
  t.Field("xLimitRight", &AICar::xLimitRight);
  t.Field("yStart", &AICar::yStart);
  t.Field("xStart", &AICar::xStart);
  t.Field("turnSpeed", &AICar::turnSpeed);
  t.Field("carSpeed", &AICar::carSpeed);
  t.Field("isDoubleSpeed", &AICar::isDoubleSpeed);
  t.Field("thisPosition", &AICar::thisPosition);
  t.Field("maxSpeed", &AICar::maxSpeed);
  t.Field("leftSkidMark", &AICar::leftSkidMark);
  t.Field("leftSkidMark2", &AICar::leftSkidMark2);
  t.Field("targets", &AICar::targets);
  t.Field("laneId", &AICar::laneId);
  t.Method("CheckCarAtFront", &AICar::CheckCarAtFront);
  t.Method("CheckCarAtLeftSide", &AICar::CheckCarAtLeftSide);
  t.Method("CheckCarAtRightSide", &AICar::CheckCarAtRightSide);
  t.Method("AssignTargetAxis", &AICar::AssignTargetAxis);
  t.Method("TakeDecision", &AICar::TakeDecision);
  t.Method("MoveCartoRight", &AICar::MoveCartoRight);
  t.Method("MoveCartoLeft", &AICar::MoveCartoLeft);
  t.Method("SetOffText", &AICar::SetOffText);
}

namespace {

// Entry i fills targets[i], so the order here is the lane order.
constexpr const char* kTargetTags[4] = {"Target1", "Target2", "Target3", "Target4"};

// Tests one flag on at most the first three sensors. An empty reference is skipped and so counts
// as clear, as does an empty list.
template <typename S>
bool Reports(const std::vector<tw::Ref<S>>& sensors, bool S::*flag) {
  const size_t n = sensors.size() < 3 ? sensors.size() : 3;
  for (size_t i = 0; i < n; ++i)
    if (const S* s = sensors[i].get(); s && s->*flag) return true;
  return false;
}

}  // namespace

// Looks the Rigidbody up on first use and again whenever the reference is empty. The result can be
// null, so callers check it; the error is logged once because this runs repeatedly.
tw::Rigidbody* AICar::Body() {
  if (!body_) body_ = gameObject()->GetComponent<tw::Rigidbody>();
  if (!body_ && !reportedBody_) {
    reportedBody_ = true;
    tw::Log::Error("{}: AICar needs a Rigidbody on its object; the opponent cannot move", name());
  }
  return body_.get();
}

void AICar::PlaceBody(const tw::Vec3& p) {
  if (tw::Rigidbody* rb = Body())
    rb->SetPosition(p);
  else
    transform().SetPosition(p);
}

void AICar::SetBodyRotation(const tw::Quat& q) {
  // Setting the rotation it already has changes nothing, but would make every object on the car
  // work out its place in the world again.
  if (transform().rotation() == q) return;
  if (tw::Rigidbody* rb = Body())
    rb->SetRotation(q);
  else
    transform().SetRotation(q);
}

// Clearing the lists first keeps a repeated call from adding the same sensors twice. Sensors
// beyond the third are stored but not read.
void AICar::FindSensors() {
  frontCar.clear();
  leftCar.clear();
  rightCar.clear();
  for (FrontCheck* s : gameObject()->GetComponentsInChildren<FrontCheck>()) frontCar.emplace_back(s);
  for (LeftSIdeCheck* s : gameObject()->GetComponentsInChildren<LeftSIdeCheck>()) leftCar.emplace_back(s);
  for (RightSIdeCheck* s : gameObject()->GetComponentsInChildren<RightSIdeCheck>()) rightCar.emplace_back(s);
  if ((frontCar.size() < 3 || leftCar.size() < 3 || rightCar.size() < 3) && !reportedSensors_) {
    reportedSensors_ = true;
    tw::Log::Error(
        "{}: AICar needs three FrontCheck, three LeftSIdeCheck and three RightSIdeCheck sensors "
        "(found {}, {}, {}); the missing ones read as clear",
        name(), frontCar.size(), leftCar.size(), rightCar.size());
  }
}

void AICar::FindTargets() {
  // Padding to four makes targets[i] valid below. Entries already there keep their values and
  // serve as the fallback when a tag is not found.
  if (targets.size() < 4) targets.resize(4, tw::Vec3(0, 0, 0));
  for (int i = 0; i < 4; ++i) {
    if (tw::GameObject* t = world().FindWithTag(kTargetTags[i]))
      targets[i] = t->transform().position();
    else
      tw::Log::Error("{}: no active object is tagged \"{}\"; lane point {} stays at ({}, {}, {})",
                     name(), kTargetTags[i], i + 1, targets[i].x, targets[i].y, targets[i].z);
  }
}

float AICar::GearsFor(float m) {
  if (m < 134) return 3;
  if (m > 134 && m < 183) return 4;
  if (m > 183) return 5;
  return 0;  // exactly on an edge: no gear band applies
}

void AICar::OnCreated() {
  // 1.
  isCarAtFront = isCarAtRight = isCarAtLeft = check = false;
  thisTrans = &transform();
  FindSensors();
  isAccelerating = true;
  FindTargets();
  // Read before the body is placed, so the car takes xStart and yStart but keeps its own z.
  const float z = transform().position().z;
  PlaceBody(tw::Vec3(xStart, yStart, z));
  distanceToZeroOnZ = z;
  thisPosition = transform().position();
  actualSpeed = 2;
  // An accelerationFactor of 50 gives 70 + 70 = 140, which GearsFor turns into 4 gears.
  maxSpeed = 70 + 1.4f * accelerationFactor;
  maxGear = GearsFor(maxSpeed);
  carSpeed = 2;
}

void AICar::OnEnabled() {
  isDoubleSpeed = 0.5f;
  thisTrans = &transform();
}

// ---- frame step

void AICar::OnFrame() {
  // The lane points must be aligned with the car before TakeDecision measures its distance to one.
  // The side checks run last, so they can cancel a sideways command set in this same frame, and
  // MoveCarto sees their flags from the frame before.
  AssignTargetAxis();
  CheckCarAtFront();
  TakeDecision();
  CheckCarAtLeftSide();
  CheckCarAtRightSide();
  if (moveTowardsLeft == 0) SetBodyRotation(tw::Quat(1, 0, 0, 0));
}

// Moves each lane point level with the car in y and z, keeping its x. The distance tested in
// MoveCarto is then purely the sideways gap.
void AICar::AssignTargetAxis() {
  const tw::Vec3 p = transform().position();
  for (tw::Vec3& t : targets) t = tw::Vec3(t.x, p.y, p.z);
}

void AICar::CheckCarAtFront() {
  if (Reports(frontCar, &FrontCheck::frontCar)) {
    // This latch is what keeps a lane change going after the front sensors clear, since MoveCarto
    // returns at once when it is false.
    isCarAtFront = true;
    isBrakesOn = true;
    isAccelerating = false;
  } else {
    // isCarAtFront stays: only a completed move clears it.
    isBrakesOn = false;
    isAccelerating = true;
  }
}

// Reads the sensors directly, whereas isCarAtLeft and isCarAtRight hold the result of the last
// side check.
bool AICar::AnySide(bool left) const {
  return left ? Reports(leftCar, &LeftSIdeCheck::leftCar) : Reports(rightCar, &RightSIdeCheck::rightCar);
}

void AICar::CheckCarAtLeftSide() {
  if (AnySide(true)) {
    // A car on this side stops the slide in either direction. The moving flag stays set, so
    // TakeDecision calls the move again next frame and it resumes once the sides are clear.
    moveTowardsLeft = 0;
    isCarAtLeft = true;
  } else {
    isCarAtLeft = false;
  }
}

void AICar::CheckCarAtRightSide() {
  if (AnySide(false)) {
    moveTowardsLeft = 0;
    isCarAtRight = true;
  } else {
    isCarAtRight = false;
  }
}

void AICar::TakeDecision() {
  // 1. A move under way goes on.
  if (movingTowardsRight)
    MoveCartoLeft();
  else if (movingTowardsLeft)
    MoveCartoRight();
  // 2, 3. One decision per blockage; a refused move leaves `once` set for good.
  if (!isCarAtFront || once) return;
  // Set before the move because MoveCarto clears it on arrival, which can happen within this same
  // call.
  once = true;
  const bool sidesClear = !AnySide(true) && !AnySide(false);
  // The outer lanes have one neighbour, so they have one choice. From lane2 the car heads for
  // lane3 when both sides are clear and otherwise tries lane1; lane3 mirrors this. MoveCarto can
  // still refuse the choice.
  switch (laneId) {
    case laneNumber::lane1:
      MoveCartoRight();
      break;
    case laneNumber::lane2:
      if (sidesClear)
        MoveCartoRight();
      else
        MoveCartoLeft();
      break;
    case laneNumber::lane3:
      if (sidesClear)
        MoveCartoLeft();
      else
        MoveCartoRight();
      break;
    case laneNumber::lane4:
      MoveCartoLeft();
      break;
  }
}

void AICar::MoveCartoRight() { MoveCarto(+1); }
void AICar::MoveCartoLeft() { MoveCarto(-1); }

// Runs once per frame during a lane change: it sets the sideways command, then checks whether the
// target point is reached. The position itself is set here only on arrival.
void AICar::MoveCarto(int step) {
  if (!isCarAtFront) return;
  const int lane = static_cast<int>(laneId);
  // laneId changes only on arrival, so the target stays the same throughout the slide. From lane4
  // a step of +1 gives 4, which is out of range, and nothing happens.
  const int target = lane + step;
  if (target < 0 || target > 3) return;        // no neighbour on that side
  if (step > 0 ? isCarAtRight : isCarAtLeft) return;  // refused
  // Command and moving flag are set only after the checks above, so a move refused at its first
  // attempt is not repeated by TakeDecision.
  moveTowardsLeft = step > 0 ? 0.1f : -0.1f;
  (step > 0 ? movingTowardsLeft : movingTowardsRight) = true;
  if (static_cast<size_t>(target) >= targets.size()) return;
  const tw::Vec3 point = targets[static_cast<size_t>(target)];
  // With the point at x = 2.0, a car at 1.85 is 0.15 away and keeps sliding, while one at 1.95 has
  // arrived.
  if (glm::length(transform().position() - point) >= 0.1f) return;
  // Arrived: upright again (the rotation's x component taken as an angle), on the point.
  const tw::Quat q = transform().rotation();
  SetBodyRotation(tw::QuatFromEuler(tw::Vec3(q.x, 0, 0)));
  moveTowardsLeft = 0;
  check = true;
  // Clearing this together with once lets the next blockage take a new decision, starting from the
  // new laneId.
  isCarAtFront = false;
  laneId = static_cast<laneNumber>(target);
  // Removes the remaining gap of less than 0.1, so offsets do not add up over several lane
  // changes.
  PlaceBody(point);
  once = false;
  (step > 0 ? movingTowardsLeft : movingTowardsRight) = false;
}

// ---- knock-out

void AICar::OnContactBegin(const tw::Collision& collision) {
  // A substring match: a tag such as "trafficCar2" also counts, and contacts with other tags are
  // ignored.
  if (std::string_view(collision.otherTag).find("trafficCar") == std::string_view::npos) return;
  if (tw::Rigidbody* rb = Body()) rb->SetKinematic(true);
  gameObject()->SetActive(false);
  // Without a text object the car is still knocked out, just with no message.
  if (tw::Text* text = knockOutText.get()) {
    text->text = carName + " has been Knocked Out";
    // Component and object are both switched on, since SetOffText leaves the object inactive.
    text->SetEnabled(true);
    text->gameObject()->SetActive(true);
  }
  // Timed calls keep their schedule on an inactive object.
  Invoke("SetOffText", 2);
}

// Deactivates the object only; the Text component stays enabled.
void AICar::SetOffText() {
  if (tw::Text* text = knockOutText.get()) text->gameObject()->SetActive(false);
}
