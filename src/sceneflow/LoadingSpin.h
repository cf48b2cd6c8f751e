// The legacy 3D garage's loading spinner: three seconds after it first runs, the level scene
// chosen on that garage's level selection (levelSelection.levelName) is loaded.
#pragma once

#include "platform/core/Component.h"

class LoadingSpin : public tw::Component {
 public:
  void OnStart() override;
};
