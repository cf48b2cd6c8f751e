// The legacy garage's level selection: a level button names the level scene to play and shows
// the loading spinner, which loads it; "back" returns to the car selection.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"
#include "shared/levelSelectionState.h"

namespace tw {
class Camera;
}

class levelSelection : public tw::Component {
 public:
  tw::Ref<tw::Camera> uiCamera;
  std::vector<tw::Ref<tw::Texture>> buttonTexture;  // [0] released, [1] pressed
  tw::Ref<tw::GameObject> backButton;
  tw::Ref<tw::GameObject> carSelectionMenu;  // where "back" leads
  tw::Ref<tw::GameObject> loadingSpinner;    // loads the level named here

  static inline std::string& levelName = shared::levelSelection.levelName;

  // The level scene a button names ("city" -> "City"), or "" for other names.
  static std::string LevelOf(const std::string& buttonName);

  void OnEnabled() override;
  void OnFrame() override;
  void PressAt(tw::Vec2 p);
  void ReleaseAt(tw::Vec2 p);
  bool Act(const std::string& n);

 private:
  bool warnedCamera_ = false;
};
