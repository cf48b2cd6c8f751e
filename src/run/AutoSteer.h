// A driver for headless runs: steers the player's car through the "Horizontal" axis so that
// long seeded runs get past traffic the way a player would, passing close enough to earn the
// overtake bonus. It plans over the next few seconds by predicting each traffic car from its
// measured motion, and it touches neither pedal.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class AutoSteer final : public tw::Component {
 public:
  // One traffic car: lateral position and speed, distance ahead of the player (negative when
  // behind) and closing speed, in scene units and units per second.
  struct Obstacle {
    float x, vx, ahead, closing;
  };
  // A plan: move to lane x `first`, and from `switchAt` seconds on to lane x `second`.
  struct Plan {
    float first, switchAt, second;
  };

  // Seconds until the car, starting at x and moving sideways at lateralSpeed, would touch a
  // predicted traffic car while following the plan; kHorizon when it would not.
  static float TimeToContact(float x, float lateralSpeed, const Plan& plan,
                             const std::vector<Obstacle>& cars);
  // The lane (index into lanes) to steer for: the first lane of the plan that stays clear the
  // longest. The current lane is kept unless another plan is clearly better.
  static int PickLane(const std::vector<float>& lanes, int current, float x, float lateralSpeed,
                      const std::vector<Obstacle>& cars);
  // Sideways shift from the lane's centre that passes a car in the next lane closely (the
  // close-overtake bonus), or 0 when that is not safe or nothing is being passed.
  static float PassingOffset(float laneX, const std::vector<float>& lanes,
                             const std::vector<Obstacle>& cars);
  // Axis value in [-1, 1] that steers from x towards targetX.
  static float AxisFor(float x, float targetX);

  static constexpr float kHorizon = 8;  // seconds looked ahead

  // After each crash goes through the end-of-run panels as a player does (clicking each button
  // once it is on screen, usable and at rest) and holds the accelerator in the new run, so that
  // a long run plays one run after another.
  bool replay = false;

  void OnPhysicsStep() override;
  void OnDisabled() override;

 private:
  void ReplayAfterCrash();
  // Clicks the active button `name` with the pointer at its centre, as a player would, once it
  // can be: interactable, on screen, not covered and where it was at the last look (a sliding
  // button is waited for). Returns whether it clicked.
  bool ClickWhenUsable(const char* name);

  int target_ = -1;
  float crashedFor_ = 0;           // seconds since the crash or the last click, while replaying
  tw::Vec2 lastButtonAt_{-1, -1};  // where the button waited for was at the last look, pixels
  bool pressAccelerator_ = false;
  int stepsToPlan_ = 0;
  float lateralSpeed_ = 1;  // fastest sideways speed seen, units per second
  std::vector<Obstacle> cars_;
  std::vector<tw::GameObject*> traffic_;
  // Each traffic car's position at the last step and at this one, to measure its motion (a
  // short list, searched in place: nothing is allocated once it has grown).
  std::vector<std::pair<const tw::GameObject*, tw::Vec3>> lastSeen_, seen_;
};
