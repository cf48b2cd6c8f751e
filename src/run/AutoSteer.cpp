// The headless driver: plans a lane through the traffic every few steps and steers to it through
// the "Horizontal" axis; replaying, it goes through the end-of-run panels as a player does.
#include "run/AutoSteer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/app/GameHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "run/GamePlayController.h"
#include "run/trafficCar.h"
#include "shared/CarControllerState.h"
#include "vehicle/CarController.h"

namespace {

// Two bodies touch when their centres are closer than this sideways and along the road
// (the widest and the longest traffic vehicle against the player's car, with a margin).
constexpr float kSideClearance = 1.35f, kLengthClearance = 4.6f;
constexpr float kPlanStep = 0.2f;    // seconds between predicted positions
constexpr int kStepsPerPlan = 5;     // physics steps between two plans
constexpr float kSwitchGain = 0.3f;  // seconds a new lane must win by before the car moves
// What a plan's second move costs, in seconds: a lane that is clear on its own wins.
constexpr float kSecondMove = 0.5f;
constexpr float kLookAhead = 160;  // traffic farther ahead than this cannot matter yet
// Passing: a settled car in the next lane this far ahead is passed with this gap between
// centres, inside the close-overtake window and clear of both bodies.
constexpr float kPassAhead = 14, kPassBehind = 4.5f, kPassGap = 1.42f;
constexpr float kReplayDelay = 2;  // seconds on each end-of-run panel before going on

}  // namespace

float AutoSteer::TimeToContact(float x, float lateralSpeed, const Plan& plan,
                               const std::vector<Obstacle>& cars) {
  const float move = lateralSpeed * kPlanStep;
  for (float t = 0; t <= kHorizon; t += kPlanStep) {
    const float target = t < plan.switchAt ? plan.first : plan.second;
    for (const Obstacle& c : cars) {
      const float ahead = c.ahead - c.closing * t;
      if (std::fabs(ahead) < kLengthClearance && std::fabs(c.x + c.vx * t - x) < kSideClearance)
        return t;
    }
    x += std::clamp(target - x, -move, move);
  }
  return kHorizon;
}

int AutoSteer::PickLane(const std::vector<float>& lanes, int current, float x, float lateralSpeed,
                        const std::vector<Obstacle>& cars) {
  if (lanes.empty()) return -1;
  if (current < 0 || current >= static_cast<int>(lanes.size())) {
    current = 0;
    for (size_t i = 1; i < lanes.size(); ++i)
      if (std::fabs(lanes[i] - x) < std::fabs(lanes[current] - x)) current = static_cast<int>(i);
  }
  // The best plan that starts in a lane: stay there, or move on after half a second to three.
  auto bestFrom = [&](float first) {
    float best = TimeToContact(x, lateralSpeed, {first, kHorizon + 1, first}, cars);
    for (float second : lanes)
      for (float at = 0.5f; at <= 3 && best < kHorizon - kSecondMove; at += 0.5f)
        if (second != first)
          best = std::max(best,
                          TimeToContact(x, lateralSpeed, {first, at, second}, cars) - kSecondMove);
    return best;
  };
  // Staying counts without a later move: planning again every few steps finds that move when it
  // is due, and a lane with a car ahead is left early rather than at the last moment.
  const float lane = lanes[static_cast<size_t>(current)];
  const float stay = TimeToContact(x, lateralSpeed, {lane, kHorizon + 1, lane}, cars);
  int pick = current;
  float pickTime = stay + kSwitchGain;
  for (size_t i = 0; i < lanes.size(); ++i) {
    if (static_cast<int>(i) == current) continue;
    if (const float t = bestFrom(lanes[i]); t > pickTime) {
      pick = static_cast<int>(i);
      pickTime = t;
    }
  }
  return pick;
}

float AutoSteer::PassingOffset(float laneX, const std::vector<float>& lanes,
                               const std::vector<Obstacle>& cars) {
  const Obstacle* nearest = nullptr;
  for (const Obstacle& c : cars) {
    if (c.ahead < -kPassBehind || c.ahead > kPassAhead || c.closing < 2) continue;
    if (std::fabs(c.x - laneX) < kSideClearance) return 0;  // own lane busy: keep to its centre
    bool settled = false;  // in the middle of a neighbouring lane, not changing lanes
    for (float l : lanes)
      if (l != laneX && std::fabs(l - laneX) < 2.5f && std::fabs(c.x - l) < 0.15f &&
          std::fabs(c.vx) < 0.05f)
        settled = true;
    if (settled && (!nearest || c.ahead < nearest->ahead)) nearest = &c;
  }
  if (!nearest) return 0;
  const float gap = std::fabs(nearest->x - laneX);
  const float shift = (nearest->x > laneX ? 1.0f : -1.0f) * std::max(0.0f, gap - kPassGap);
  // Any other car near the passing line makes the squeeze unsafe.
  for (const Obstacle& c : cars)
    if (&c != nearest && c.ahead > -kPassBehind && c.ahead < kPassAhead + kLengthClearance &&
        std::fabs(c.x - (laneX + shift)) < kSideClearance + 0.2f)
      return 0;
  return shift;
}

float AutoSteer::AxisFor(float x, float targetX) {
  const float d = targetX - x;
  if (std::fabs(d) < 0.04f) return 0;
  return std::clamp(d * 1.5f, -1.0f, 1.0f);
}

void AutoSteer::OnPhysicsStep() {
  tw::Input* in = world().service<tw::Input>();
  CarController* car = world().FindObjectOfType<CarController>();
  GamePlayController* run = world().FindObjectOfType<GamePlayController>();
  if (replay && car && shared::CarController.hasCrashed) ReplayAfterCrash();
  if (!in || !car || !run || shared::CarController.hasCrashed || run->Lanes.empty()) {
    if (in) in->ClearVirtualAxis("Horizontal", this);
    return;
  }
  if (pressAccelerator_) {
    // A new run starts with the pedal up; a player keeps the accelerator down from the start.
    pressAccelerator_ = false;
    if (const tw::SimInputHandler* accel = tw::GameHooks::FindSimInput("accel"))
      accel->apply(world(), {"on"});
  }
  const tw::Vec3 p = car->transform().position();
  const tw::Rigidbody* body = car->gameObject()->GetComponent<tw::Rigidbody>();
  const tw::Vec3 v = body ? body->velocity() : tw::Vec3(0, 0, 0);
  lateralSpeed_ = std::max(lateralSpeed_, std::fabs(v.x));
  const float step = static_cast<float>(world().time().fixedDeltaTime);
  cars_.clear();
  seen_.swap(lastSeen_);
  seen_.clear();
  // The traffic, then a race's opponents (a level without a race has none).
  for (const char* tag : {"trafficCar", "opponents"}) {
    world().FindAllWithTag(tag, traffic_);
    for (tw::GameObject* g : traffic_) {
      const tw::Vec3 q = g->transform().position();
      seen_.emplace_back(g, q);
      if (q.z - p.z > kLookAhead || q.z - p.z < -kLengthClearance) continue;
      // Motion as measured (lane changes, braking and hits bend it away from the car's own
      // speed value); a car seen for the first time uses that value, or its body's velocity.
      tw::Vec3 u(0, 0, 0);
      auto it = std::find_if(lastSeen_.begin(), lastSeen_.end(),
                             [g](const auto& seen) { return seen.first == g; });
      if (it != lastSeen_.end()) {
        u = (q - it->second) / step;
      } else if (const trafficCar* t = g->GetComponent<trafficCar>()) {
        u.z = t->speed / 40 / step;  // traffic moves speed / 40 per step
      } else if (const tw::Rigidbody* b = g->GetComponent<tw::Rigidbody>()) {
        u = b->velocity();
      }
      cars_.push_back({q.x, u.x, q.z - p.z, v.z - u.z});
    }
  }
  if (--stepsToPlan_ <= 0 || target_ < 0) {
    stepsToPlan_ = kStepsPerPlan;
    target_ = PickLane(run->Lanes, target_, p.x, lateralSpeed_, cars_);
  }
  const float laneX = run->Lanes[static_cast<size_t>(target_)];
  const float axis = AxisFor(p.x, laneX + PassingOffset(laneX, run->Lanes, cars_));
  if (axis == 0)
    in->ClearVirtualAxis("Horizontal", this);
  else
    in->SetVirtualAxis("Horizontal", this, axis);
}

void AutoSteer::ReplayAfterCrash() {
  // The player's way back: "Btn_Continue" on the level-failed panel opens the tally (which pays
  // at once), then "Btn_Replay" on it, once the tally has brought it on screen (and cleared the
  // run's totals), starts the next run. A button pressed before a player could reach it would
  // skip what the panel does first.
  crashedFor_ += static_cast<float>(world().time().fixedDeltaTime);
  if (crashedFor_ < kReplayDelay) return;
  if (ClickWhenUsable("Btn_Continue")) {
    crashedFor_ = 0;
    return;
  }
  if (!ClickWhenUsable("Btn_Replay")) return;
  crashedFor_ = 0;
  target_ = -1;
  lastSeen_.clear();  // the new run's cars are new objects
  seen_.clear();
  pressAccelerator_ = true;
}

bool AutoSteer::ClickWhenUsable(const char* name) {
  tw::GameObject* g = world().Find(name);
  tw::Input* in = world().service<tw::Input>();
  tw::UiSystem* ui = world().service<tw::UiSystem>();
  const tw::Button* button = g ? g->GetComponent<tw::Button>() : nullptr;
  const tw::UiRect* rect = g ? g->GetComponent<tw::UiRect>() : nullptr;
  if (!in || !ui || !button || !button->isActiveAndEnabled() || !button->IsInteractable() ||
      !rect || !rect->laidOut())
    return false;
  const tw::Rect& r = rect->rect();
  const tw::Vec2 at(r.x + r.w / 2, r.y + r.h / 2);
  const tw::Vec2 screen = ui->screenSize();
  if (at.x < 0 || at.y < 0 || at.x >= screen.x || at.y >= screen.y) return false;
  const tw::GameObject* top = ui->HitTest(at);
  bool reachable = false;
  for (const tw::Transform* t = top ? &top->transform() : nullptr; t && !reachable; t = t->parent())
    reachable = t->gameObject() == g;
  const bool still = at == lastButtonAt_;
  lastButtonAt_ = at;
  if (!reachable || !still) return false;
  lastButtonAt_ = tw::Vec2(-1, -1);
  // The pointer goes down and up over it: the canvas sees a click in the frames that follow.
  in->Inject(tw::InputEvent::PointerMoveEvent(at));
  in->Inject(tw::InputEvent::PointerButtonEvent(0, true, at));
  in->Inject(tw::InputEvent::PointerButtonEvent(0, false, at));
  return true;
}

void AutoSteer::OnDisabled() {
  if (tw::Input* in = world().service<tw::Input>()) in->ClearVirtualAxis("Horizontal", this);
}


TW_REGISTRATION(AutoSteerSimInput) {
  tw::GameHooks::AddSimInput(
      {"autosteer",
       [](const std::vector<std::string>& a) -> std::string {
         if (a.size() == 1 && (a[0] == "on" || a[0] == "off" || a[0] == "replay")) return "";
         return "autosteer takes one word: on, replay (on, and replay after each crash) or off";
       },
       [](tw::World& w, const std::vector<std::string>& a) {
         tw::GameObject* driver = w.Find("AutoSteer");
         if (a[0] == "off") {
           if (driver) w.Destroy(driver);
           return;
         }
         if (!driver) {
           driver = w.CreateObject("AutoSteer");
           w.KeepAcrossLoads(driver);  // a replay keeps its driver
           driver->AddComponent<AutoSteer>();
         }
         driver->GetComponent<AutoSteer>()->replay = a[0] == "replay";
       }});
}
