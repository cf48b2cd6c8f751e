// Class-wide state of the player car (one car at a time), read across the run by the traffic,
// the run controller, the HUD and the camera. CarController exposes every field under its own
// name (CarController::actualSpeed); other subsystems read shared::CarController.
#pragma once

#include <string>

#include "platform/core/Events.h"
#include "platform/core/Math.h"

namespace shared {

struct CarControllerState {
  bool hasCrashed = false;
  std::string carName;
  tw::Vec3 playerVelocity{0, 0, 0};  // body velocity at the start of the step
  int overtakesCounter = 0;          // overtake combo
  float resetOvertakesCounter = 0;   // combo timer, seconds
  float overtakesScoreBonus = 0;
  float distanceToZeroOnZ = 0;    // z at which the run's distance is 0
  float accelerationFactor = 0;   // the catalogue's speed upgrade
  float myXaccel = 0;             // origin of the button/wheel steering lerp: 0
  float acceleratia = 0;          // copy of moveHorizontal
  std::string testDisplay = "0";  // the speed text: 10 × actualSpeed, half to even
  float actualSpeed = 2.5f;       // run units; the display shows ten times it
  float RPM = 0;
  float currentGear = 1;
  float xLimitLeft = 0, xLimitRight = 0;  // lane bounds, set by the run
  float yStart = 0;                       // height the car is held at
  float xStart = 0;                       // starting x
  tw::Event gameEnded;                    // the run ended by a crash (sender and arguments empty)
  tw::Event switchOnMagnetPower;
  tw::Event switchOFFMagnetPower;
  float isDoubleSpeed = 1;  // the speed factor
  tw::Vec3 thisPosition{0, 0, 0};
  float maxSpeed = 0;  // 70 + 1.4 × accelerationFactor
};

// Values at load are those before any car exists; they persist from run to run.
inline CarControllerState CarController;

}  // namespace shared
