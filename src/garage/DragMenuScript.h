// The showroom camera's orbit round its target: a slow turn of its own, following the player's
// drag while the tap-versus-drag detector says the player is dragging.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class DragMenuScript : public tw::Component {
 public:
  tw::Ref<tw::GameObject> target;  // orbited
  float distance = 10;             // scene units from the target
  float xSpeed = 250, ySpeed = 120;
  float yMinLimit = -20, yMaxLimit = 80;  // pitch limits, degrees
  float rotationSpeed = 0;                // the automatic turn's factor
  float x = 0, y = 0;                     // current yaw and pitch, degrees
  float xx = 0, yy = 0, xAxis = 0;        // not used
  tw::Vec3 position{0, 0, 0};             // the last computed pose
  tw::Quat rotation{1, 0, 0, 0};

  static float ClampAngle(float angle, float min, float max);

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void Place();
};
