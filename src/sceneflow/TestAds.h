// Button targets: reload the current scene, or quit the game.
#pragma once

#include "platform/core/Component.h"

class TestAds : public tw::Component {
 public:
  // Loads the active scene again by its build index (at the end of this frame).
  void ReloadScene();
  void QuitApplication();
};
