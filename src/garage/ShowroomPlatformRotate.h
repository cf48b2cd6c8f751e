// The showroom's turntable: it sinks and turns away while a car change is pending, asks the
// garages for the next or previous car once it is low enough, then rises and turns back.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "shared/ShowroomPlatformRotateState.h"

class UiMainMenu;

class ShowroomPlatformRotate : public tw::Component {
 public:
  // Heights (world units) and yaws (degrees) of the motion; the garage's gates (11.0 to accept a
  // change, 10.3 to swap) are tied to them.
  static constexpr float kSinkTarget = 10.15f;
  static constexpr float kDropBelow = 11.1f;  // once the sink passes this, straight to kDropTo
  static constexpr float kDropTo = 10.2f;
  static constexpr float kSwapBelow = 10.3f;
  static constexpr float kRiseTarget = 14.2603f;
  static constexpr float kRestAbove = 14.26f;
  static constexpr float kSinkYaw = 130.0f;
  static constexpr float kRiseYaw = 4.8f;

  static inline bool& goDown = shared::ShowroomPlatformRotate.goDown;
  static inline bool& ComeUp = shared::ShowroomPlatformRotate.ComeUp;
  bool changedCar = false;  // the swap guard: cleared while rising, never set
  static inline std::string& NextOrPrevious = shared::ShowroomPlatformRotate.NextOrPrevious;
  tw::Ref<tw::GameObject> target;  // whose world height is driven (the platform or what it moves with)
  // Authored but not used by the motion.
  float distance = 10, xSpeed = 250, ySpeed = 120, yMinLimit = -20, yMaxLimit = 80;
  float rotationSpeed = 0, x = 0, y = 0, xx = 0, yy = 0;
  tw::Quat rotation{1, 0, 0, 0};
  tw::Vec3 initialPosition{0, 0, 0}, fullyImmersedPosition{0, 0, 0};

  // The scene's canvas garage, found on first use and cached (nullptr when there is none).
  UiMainMenu* uiMainMenuScript();

  void OnStart() override;
  void OnPhysicsStep() override;

  static float ClampAngle(float angle, float min, float max);

 private:
  tw::Ref<UiMainMenu> _uiMainMenuScript;
  void AskForCar(bool next);
};
