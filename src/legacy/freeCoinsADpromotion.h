// The small panel the legacy garage shows when the coins do not reach a price: "GETMORE" leads
// to the panel on getting coins, "BACK" to the car selection.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Draw2D.h"

namespace tw {
class Camera;
}

class freeCoinsADpromotion : public tw::Component {
 public:
  tw::Ref<tw::Camera> uiCamera;
  tw::Ref<tw::GameObject> InAppPurchaseMenu;  // where "GETMORE" leads
  tw::Ref<tw::GameObject> carSelectionMenu;   // where "BACK" leads

  void OnFrame() override;
  void ReleaseAt(tw::Vec2 p);
  bool Act(const std::string& n);

 private:
  bool warnedCamera_ = false;
};
