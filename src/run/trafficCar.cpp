// The traffic car's set-up, physics step (cruise and lane pulls, forward motion, the one lane
// change), overtake detection with its floating score text, contacts and removal.
#include "run/trafficCar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "environment/LightChange.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/TextMesh.h"
#include "run/GamePlayController.h"
#include "shared/AccelerationIndicatorState.h"
#include "shared/CarControllerState.h"
#include "shared/UiGamePlayState.h"
#include "shared/carCameraState.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"

TW_COMPONENT(trafficCar) {
  t.Field("TrafficVehicleDestroyDistance", &trafficCar::TrafficVehicleDestroyDistance);
  t.Field("speed", &trafficCar::speed);
  t.Field("OriginalSpeed", &trafficCar::OriginalSpeed);
  t.Field("wheelTurnSpeed", &trafficCar::wheelTurnSpeed);
  t.Field("TrafficMaster", &trafficCar::TrafficMaster);
  t.Field("RandomizerForLaneChange", &trafficCar::RandomizerForLaneChange);
  t.Field("InitialPosition", &trafficCar::InitialPosition);
  t.Field("CarLaneLights", &trafficCar::CarLaneLights);
  t.Field("LaneChangeDelay", &trafficCar::LaneChangeDelay);
  t.Field("LCDTimer", &trafficCar::LCDTimer);
  t.Field("R", &trafficCar::R);
  t.Field("TrafficSpawns", &trafficCar::TrafficSpawns);
  t.Field("PickedLaneX", &trafficCar::PickedLaneX);
  t.Field("CustomDelimiterInterval", &trafficCar::CustomDelimiterInterval);
  t.Field("Moving", &trafficCar::Moving);
  t.Method("ChangeLanes", &trafficCar::ChangeLanes);
  t.Method("StopCar", &trafficCar::StopCar);
  t.Method("DestroyCar", &trafficCar::DestroyCar);
  t.Method("PlayOvertakeSound", &trafficCar::PlayOvertakeSound);
  t.Method("CheckCarType", &trafficCar::CheckCarType);
  t.Method("GetPlayerCarSpeed", &trafficCar::GetPlayerCarSpeed);
}

namespace {

constexpr std::string_view kTrafficTag = "trafficCar";
constexpr int kLaneCount = 4;
// Creation speeds by lane, and the share of the cruise target each lane pulls toward.
constexpr std::array<float, kLaneCount> kCreationSpeed{1.5f, 7.0f, 12.0f, 3.0f};
constexpr std::array<float, kLaneCount> kLanePull{0.3f, 0.9f, 1.5f, 0.5f};

// Bumped whenever a traffic car comes or goes, so a snapshot never outlives the cars it lists.
unsigned long trafficGeneration = 0;

// Traffic lists are given room for this many cars up front (a full road is under 20).
constexpr size_t kTrafficRoom = 64;

// Per-World state shared by the traffic cars: every active object tagged "trafficCar", and the
// content problems already reported (one line per run, not one per car).
//
// The list is asked of the tag index only when it may have changed: objects came or went, or
// the number of active traffic objects changed. A car copies it into its TrafficSpawns only
// when it is a new list. So a step allocates nothing and copies nothing while the traffic stays
// the same, however many cars evaluate a lane change.
struct TrafficShared {
  long checkedStep = -1, checkedFrame = -1;
  size_t objects = static_cast<size_t>(-1);
  size_t active = static_cast<size_t>(-1);
  unsigned long generation = 0;
  unsigned long version = 0;  // bumped with every new list
  std::vector<tw::Ref<tw::GameObject>> cars;
  std::vector<tw::GameObject*> found;  // the tag index's answer, storage kept
  bool reportedShortLanes = false;
  bool reportedNoTextTemplate = false;
};

TrafficShared& SharedOf(tw::World& w) {
  if (TrafficShared* s = w.service<TrafficShared>()) return *s;
  TrafficShared* s = w.SetService(std::make_shared<TrafficShared>());
  s->cars.reserve(kTrafficRoom);
  s->found.reserve(kTrafficRoom);
  return *s;
}

const TrafficShared& TrafficCarsNow(tw::World& w) {
  TrafficShared& s = SharedOf(w);
  const tw::Time& t = w.time();
  const size_t objects = w.objectCount();
  if (s.checkedStep == t.physicsStepCount && s.checkedFrame == t.frameCount &&
      s.objects == objects && s.generation == trafficGeneration)
    return s;
  s.checkedStep = t.physicsStepCount;
  s.checkedFrame = t.frameCount;
  const size_t active = w.CountWithTag(kTrafficTag);
  if (s.objects != objects || s.generation != trafficGeneration || s.active != active) {
    s.objects = objects;
    s.generation = trafficGeneration;
    s.active = active;
    w.FindAllWithTag(kTrafficTag, s.found);
    s.cars.resize(s.found.size());
    for (size_t i = 0; i < s.found.size(); ++i) s.cars[i] = s.found[i];
    ++s.version;
  }
  return s;
}

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

tw::TextMesh* TextOf(tw::GameObject* o) {
  return o ? o->GetComponentInChildren<tw::TextMesh>(true) : nullptr;
}
tw::Rigidbody* BodyOf(tw::GameObject* o) {
  return o ? o->GetComponentInChildren<tw::Rigidbody>(true) : nullptr;
}

// One line per run whose lanes are too few (every car of it would repeat it).
void ReportShortLanes(tw::World& w, const std::string& car, size_t count) {
  TrafficShared& s = SharedOf(w);
  if (s.reportedShortLanes) return;
  s.reportedShortLanes = true;
  tw::Log::Error(
      "{}: the run has {} traffic lane(s) (GamePlayController.Lanes); traffic needs 4 "
      "to change lanes, so the missing ones are never entered",
      car, count);
}

}  // namespace

int trafficCar::LaneIndexOf(float x) const {
  const int n = std::min<int>(kLaneCount, static_cast<int>(Lanes.size()));
  for (int k = 0; k < n; ++k)
    if (x == Lanes[static_cast<size_t>(k)]) return k;
  return -1;
}

float trafficCar::LaneSpeed(int k) const {
  switch (k) {
    case 0:
      return lane0Speed;
    case 1:
      return lane1Speed;
    case 2:
      return lane2Speed;
    default:
      return lane3Speed;
  }
}

void trafficCar::OnCreated() {
  ++trafficGeneration;
  afterCrashForwardPosition = 30;
  Lanes = GamePlayController::LanesForLaneChange;
  crashed = false;
  changeLanesSignal = false;
  speed = 10;
  actualTrafficCarSpeed = tw::Clamp(0.6f * shared::CarController.actualSpeed, 12.0f, 22.0f);
  lane0Speed = kCreationSpeed[0];
  lane1Speed = kCreationSpeed[1];
  lane2Speed = kCreationSpeed[2];
  lane3Speed = kCreationSpeed[3];
  // The random draws, in this order (the run's seed fixes them).
  tw::Random& rng = world().random();
  canVariateSpeed = rng.Range(0, 5) < 3;
  trafficCarOvertakeOffset = 1.55f;
  incrementedOvertakesCounter = false;
  thisTrans = &transform();
  // Room for every car of a full road, so that evaluating a lane change never allocates.
  TrafficSpawns.reserve(kTrafficRoom);
  R = rng.Range(0, 2);
  InitialPosition = thisTrans->position();
  CarLaneLights = gameObject()->GetComponent<LightChange>();
  RandomizerForLaneChange = rng.Range(1, 100);
  TrafficMaster = world().Find("GameController");
  // The creation speed of the lane the car is placed on.
  OriginalSpeed = speed;
  if (const int k = LaneIndexOf(InitialPosition.x); k >= 0)
    speed = kCreationSpeed[static_cast<size_t>(k)];
  // The body only makes contacts reportable; the car is moved through its transform.
  tw::Rigidbody* body = gameObject()->GetComponent<tw::Rigidbody>();
  if (!body) body = gameObject()->AddComponent<tw::Rigidbody>();
  body->SetConstraints(tw::RigidbodyConstraints::FreezeAll);
  if (Lanes.size() < static_cast<size_t>(kLaneCount))
    ReportShortLanes(world(), name(), Lanes.size());
}

void trafficCar::OnDestroyed() { ++trafficGeneration; }

void trafficCar::OnPhysicsStep() {
  const float dt = world().time().deltaTime;
  // A truck is wider, so its overtake window is too.
  if (Contains(shared::CarController.carName, "Truck") && trafficCarOvertakeOffset < 1.7f)
    trafficCarOvertakeOffset += 0.45f;
  const tw::Vec3 player = shared::CarController.thisPosition;
  if (crashed) {
    // Hit by the player: slide off to the roadside on the player's far side.
    afterCrashForwardPosition = tw::Lerp(afterCrashForwardPosition, 0.0f, 0.5f * dt);
    const tw::Vec3 p = thisTrans->position();
    const tw::Vec3 target{
        p.x > player.x ? shared::CarController.xLimitRight + 2 : shared::CarController.xLimitLeft - 2, p.y,
        p.z + afterCrashForwardPosition};
    thisTrans->SetPosition(tw::Lerp(p, target, dt / 3));
    StopCar();
  } else {
    // The cruise target, and after ten seconds the pull toward it.
    const float v = shared::CarController.actualSpeed;
    actualTrafficCarSpeed = tw::Clamp(0.7f * v, 8.0f, 15.0f);
    if (world().time().timeSinceLevelLoad > 10) {
      actualTrafficCarSpeed = tw::Clamp(0.8f * v, 10.0f, 16.0f);
      const float f =
          !shared::AccelerationIndicator.isAccelerating && shared::UiGamePlay.IsBrakesOn ? dt / 20 : dt;
      speed = tw::Lerp(speed, actualTrafficCarSpeed, f);
    }
    // Lane speeds, and the pull of the lane the car is in.
    lane0Speed = 0.15f * speed;
    lane1Speed = 0.6f * speed;
    lane2Speed = speed;
    lane3Speed = 0.4f * speed;
    if (const int k = LaneIndexOf(thisTrans->position().x); k >= 0)
      speed = tw::Lerp(speed, kLanePull[static_cast<size_t>(k)] * actualTrafficCarSpeed, dt);
    // Ahead along its own forward axis; a lane change only near the player.
    thisTrans->Translate({0, 0, speed / 40}, tw::Space::Self);
    if (thisTrans->position().z < player.z + 80 && RandomizerForLaneChange % 4 == 0 &&
        !changedLanes)
      LaneChangeStep();
  }
  DestroyCar();
}

void trafficCar::CollectTrafficSpawns() {
  const TrafficShared& shared = TrafficCarsNow(world());
  if (spawnsVersion_ == shared.version && TrafficSpawns.size() == shared.cars.size()) return;
  TrafficSpawns.resize(shared.cars.size());
  std::copy(shared.cars.begin(), shared.cars.end(), TrafficSpawns.begin());
  spawnsVersion_ = shared.version;
}

void trafficCar::ChangeLanes() {
  if (!thisTrans) return;  // called by name before the car was set up
  const float dt = world().time().deltaTime;
  // Evaluate the target lane against every other car.
  CollectTrafficSpawns();
  CloseCars = false;
  const size_t laneCount = Lanes.size();
  auto lane = [&](int index) { return Lanes[static_cast<size_t>(index)]; };
  const tw::Vec3 own = thisTrans->position();
  const int k = LaneIndexOf(own.x);
  // The target lane by the lane the car is in; a target missing from a short lane list, or a car
  // between lanes, makes no call (and so no new pick).
  int target = -1;  // lane 0 turns right, lane 3 left; lanes 1 and 2 by R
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
      break;
  }
  const bool rightL = target > k, leftL = !rightL;
  if (target >= 0 && static_cast<size_t>(target) < laneCount) {
    LightChange* lights = CarLaneLights.get();
    for (const tw::Ref<tw::GameObject>& r : TrafficSpawns) {
      tw::GameObject* other = r.get();
      if (!other || &other->transform() == thisTrans) continue;
      Verify(other->transform().position(), own, lane(target), false, false,
             CustomDelimiterInterval, leftL, rightL, lights);
    }
  }

  // The timer; close to the player the move is released at once.
  const float playerZ = shared::CarController.thisPosition.z;
  if (thisTrans->position().z < playerZ + 75) LCDTimer += dt;
  if (thisTrans->position().z < playerZ + 28) LCDTimer = LaneChangeDelay + 1;

  // The move, unless a car was found too close in the target lane.
  if (LCDTimer > LaneChangeDelay && !CloseCars) {
    const int n = std::min<int>(kLaneCount, static_cast<int>(laneCount));
    for (int picked = 0; picked < n; ++picked)
      if (PickedLaneX == lane(picked)) {
        speed = tw::Lerp(speed, LaneSpeed(picked), 0.5f * dt);
        break;
      }
    const tw::Vec3 p = thisTrans->position();
    tw::Vec3 moved = tw::Lerp(p, tw::Vec3(PickedLaneX, p.y, p.z), 0.5f * dt);
    if (std::fabs(moved.x - PickedLaneX) < 0.01f) {
      moved.x = PickedLaneX;
      changedLanes = true;
    }
    thisTrans->SetPosition(moved);
  }

  // The indicator stops blinking three seconds after the move was due (once).
  LightChange* lights = CarLaneLights.get();
  if (LCDTimer > LaneChangeDelay + 3 && lights && Moving) {
    lights->LightActivator = false;
    Moving = false;
  }
}

void trafficCar::VerifyExecuteLaneChange(float laneValue, bool front, bool behind,
                                         const std::vector<tw::Ref<tw::GameObject>>& spawns,
                                         float delimiterInterval, int i, bool leftL, bool rightL) {
  if (!thisTrans || i < 0 || static_cast<size_t>(i) >= spawns.size()) return;
  tw::GameObject* other = spawns[static_cast<size_t>(i)].get();
  if (!other) return;
  Verify(other->transform().position(), thisTrans->position(), laneValue, front, behind,
         delimiterInterval, leftL, rightL, CarLaneLights.get());
}

void trafficCar::Verify(const tw::Vec3& o, const tw::Vec3& own, float laneValue, bool front,
                        bool behind, float delimiterInterval, bool leftL, bool rightL,
                        LightChange* lights) {
  if (o.x == laneValue && (front || own.z + delimiterInterval > o.z) &&
      (behind || own.z - delimiterInterval < o.z)) {
    CloseCars = true;
    PickedLaneX = own.x;
    return;
  }
  if (o.x != laneValue && CloseCars) {
    PickedLaneX = own.x;
    if (lights) lights->LightActivator = false;
    changedLanes = false;
    return;
  }
  PickedLaneX = laneValue;
  if (lights) {
    lights->LightActivator = true;
    lights->LeftLane = leftL;
    lights->RightLane = rightL;
  }
}

void trafficCar::StopCar() { wheelTurnSpeed = 0; }

void trafficCar::DestroyCar() {
  if (!thisTrans || gameObject()->destroyPending()) return;
  if (thisTrans->position().z < shared::CarController.thisPosition.z - DestroyDistance())
    world().Destroy(gameObject());
}

void trafficCar::PlayOvertakeSound() {
  if (SoundController* sound = SoundController::Static) sound->PlayOvertakeWooshSound(4);
}

void trafficCar::OnFrame() {
  const tw::Vec3 c = thisTrans->position();
  const tw::Vec3 p = shared::CarController.thisPosition;
  if (shared::CarController.actualSpeed > 10 && p.z - 1.3f > c.z + 1.3f && !incrementedOvertakesCounter &&
      std::fabs(p.x - c.x) < trafficCarOvertakeOffset && std::fabs(p.z - c.z) < 4)
    Overtake(c, p);
  AnimateTexts(world().time().deltaTime);
}

void trafficCar::Overtake(const tw::Vec3& carPos, const tw::Vec3& playerPos) {
  // Count it.
  incrementedOvertakesCounter = true;
  shared::CarController.overtakesCounter += 1;
  GamePlayController::totalOvertakes += 1;
  shared::CarController.resetOvertakesCounter = 3.5f;
  // The vehicle-specific sound, decided once.
  if (!playedSpecialSound) {
    const std::string& n = gameObject()->name();
    SoundController* sound = SoundController::Static;
    if (n == "IceCreamtruck(Clone)") {
      if (world().random().Range(0, 3) == 1 && sound) sound->playIceCreamTruckSound();
      playedSpecialSound = true;
    } else if (n == "Police-Car(Clone)") {
      if (world().random().Range(0, 3) == 1 && sound) sound->playPoliceSound();
      playedSpecialSound = true;
    }
  }
  // The bonus shown is capped by the combo; the score grows by the combo alone.
  const int n = tw::RoundToInt(shared::CarController.actualSpeed);
  float bonus =
      130.0f * static_cast<float>(n) - 12.0f * (100.0f - shared::CarController.accelerationFactor);
  const float combo = 100.0f * static_cast<float>(shared::CarController.overtakesCounter);
  if (bonus > combo) bonus = combo;
  shared::CarController.overtakesScoreBonus = bonus;
  GamePlayController::finalScore += combo;
  ShowOvertakeText(shared::carCamera.cameraMode, bonus, carPos, playerPos);
}

void trafficCar::ShowOvertakeText(int mode, float bonus, const tw::Vec3& carPos,
                                  const tw::Vec3& playerPos) {
  if (mode < 1 || mode > 3) return;
  SoundController* sound = SoundController::Static;
  tw::GameObject* original = sound ? sound->overtakesGameObject.get() : nullptr;
  if (original) {
    textShown_ = true;
    const std::string text = "+" + tw::FormatDefault(bonus);
    const tw::Quat rot = original->transform().rotation();
    if (mode == 3) {
      tw::GameObject* front =
          world().Instantiate(*original, {carPos.x, playerPos.y, playerPos.z + 4}, rot);
      overtakeParticles2 = front;
      frontBody_ = BodyOf(front);
      outlineCurrentText = TextOf(front);
      if (tw::TextMesh* t = outlineCurrentText.get()) {
        t->fontSize = 15;
        t->text = text;
      }
      world().Destroy(front, 0.8f);
    } else {
      const float d = mode == 1 ? 2.002f : 2.2f;  // the shadow sits just behind the front copy
      const float e = mode == 1 ? 0.06f : 0.07f;
      tw::GameObject* shadow =
          world().Instantiate(*original, {carPos.x, playerPos.y + 0.5f, playerPos.z + d}, rot);
      tw::GameObject* front =
          world().Instantiate(*original, {carPos.x, playerPos.y + 0.5f, playerPos.z + 2.0f}, rot);
      overtakeParticles = shadow;
      overtakeParticles2 = front;
      shadowBody_ = BodyOf(shadow);
      frontBody_ = BodyOf(front);
      currentText = TextOf(shadow);
      outlineCurrentText = TextOf(front);
      if (tw::TextMesh* t = currentText.get()) {
        t->color = tw::Color::Black();
        t->text = text;
      }
      if (tw::TextMesh* t = outlineCurrentText.get()) {
        tw::Vec3 raised = t->transform().position();
        raised.y += e;
        t->transform().SetPosition(raised);
        t->text = text;
      }
      world().Destroy(shadow, 0.8f);
      world().Destroy(front, 0.8f);
    }
  } else if (TrafficShared& shared = SharedOf(world()); sound && !shared.reportedNoTextTemplate) {
    shared.reportedNoTextTemplate = true;
    tw::Log::Error("{}: SoundController.overtakesGameObject is not set; overtakes show no text",
                   name());
  }
  Invoke("PlayOvertakeSound", 0);
}

void trafficCar::AnimateTexts(float dt) {
  if (!textShown_) return;  // most cars never show one
  tw::TextMesh* front = outlineCurrentText.get();
  if (!front) {
    textShown_ = false;  // removed (every mode needs the front text)
    return;
  }
  const int mode = shared::carCamera.cameraMode;
  if (mode == 1 || mode == 2) {
    tw::TextMesh* shadow = currentText.get();
    if (!shadow) return;
    shadow->color.a = tw::Lerp(shadow->color.a, 0.0f, dt);
    front->color.a = tw::Lerp(front->color.a, 0.0f, dt);
    tw::Rigidbody* sb = shadowBody_.get();
    const tw::Vec3 vel{0, tw::Lerp(sb ? sb->velocity().y : 0.0f, 1.0f, 14 * dt),
                       shared::CarController.playerVelocity.z};
    if (sb) sb->SetVelocity(vel);
    if (tw::Rigidbody* fb = frontBody_.get()) fb->SetVelocity(vel);
  } else if (mode == 3) {
    front->color.a = tw::Lerp(front->color.a, 0.0f, dt);
    if (tw::Rigidbody* fb = frontBody_.get())
      fb->SetVelocity(
          {0, tw::Lerp(fb->velocity().y, 1.0f, 14 * dt), shared::CarController.playerVelocity.z});
  }
}

void trafficCar::Hazard() {
  if (LightChange* lights = CarLaneLights.get()) {
    lights->LightActivator = true;
    lights->LeftLane = true;
    lights->RightLane = true;
  }
}

void trafficCar::OnContactBegin(const tw::Collision& collision) {
  const std::string& tag = collision.otherTag;
  if (Contains(tag, "trafficCar")) {
    // Hit by another traffic car: far ahead it just goes; otherwise it stops for a moment (the
    // pulls bring its speed back from the next step).
    Hazard();
    if (thisTrans->position().z > shared::CarController.thisPosition.z + 49) {
      world().Destroy(gameObject());
    } else {
      wheelTurnSpeed = 0;
      speed = 0;
      Hazard();
    }
  }
  if (Contains(tag, "Player")) {
    crashed = true;
    Hazard();
    wheelTurnSpeed = 0;
    speed = 0;
    if (shared::CarController.actualSpeed < 6 && !playedCrashSound) {
      if (SoundController* sound = SoundController::Static) {
        sound->PlayAccidentCarHornSound();
        sound->PlayTrafficCarBump();
      }
      playedCrashSound = true;
    }
  }
}
