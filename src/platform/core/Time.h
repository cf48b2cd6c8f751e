// The clock of a World. Game time runs at `timeScale`; real time does not. Seconds throughout.
#pragma once

namespace tw {

// Times closer than this count as equal: timers and waits due "now" are not put off a frame by
// rounding.
inline constexpr double kTimeEpsilon = 1e-5;

struct Time {
  float fixedDeltaTime = 0.02f;   // the physics step (a setting)
  float timeScale = 1.0f;         // 0 pauses physics, game-time timers, routines and tweens
  float maximumDeltaTime = 0.3333333f;  // a long frame runs at most this much game time
  float deltaTime = 0;            // game time of this frame; the physics step inside physics hooks
  float unscaledDeltaTime = 0;    // real time of this frame
  double time = 0;                // game time since start (at the step, inside physics hooks)
  double unscaledTime = 0;        // real time since start, as the frames report it
  double fixedTime = 0;           // game time of the last physics step
  double timeSinceLevelLoad = 0;  // game time since the active scene was loaded
  double realtimeSinceStartup = 0;
  long frameCount = 0;
  long physicsStepCount = 0;
  bool inPhysicsStep = false;
};

}  // namespace tw
