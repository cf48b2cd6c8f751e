// Keeps an orthographic menu camera's view at a fixed number of scene units across the shorter
// side of the window, so the legacy garage's 3D buttons keep their size in landscape and portrait
// windows alike.
#pragma once

#include "platform/core/Component.h"

class UiCameraFit : public tw::Component {
 public:
  float shortSide = 10;  // scene units the shorter side of the window shows

  void OnCreated() override;
  void OnFrame() override;
  void Fit();
};
