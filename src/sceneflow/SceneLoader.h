// Loads a scene of the build list a fixed time after its own scene started running.
#pragma once

#include "platform/core/Component.h"

class SceneLoader : public tw::Component {
 public:
  int TargetSceneId = 0;     // build index of the scene to load
  float SceneLoadDelay = 0;  // seconds of game time to wait first; 0 or less: at once

  // The first frame: the load, at once or after the delay.
  void OnStart() override;
};
