// The legacy garage's purchase pop-up: it asks " <cost> $ ?" for the transaction the car
// selection opened it for, with the car selection's buttons put away; "YES" carries the purchase
// out (coins and the item written together), "NO" drops it.
#pragma once

#include <string>
#include <vector>

#include "legacy/MenuRay.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "shared/buyPopUPState.h"

namespace tw {
class Camera;
}
class carSelection;

class buyPopUP : public tw::Component {
 public:
  static constexpr const char* CarTransaction = "carPurchase";
  static constexpr const char* PaintTransaction = "paintPurchase";
  static constexpr const char* WheelsTransaction = "wheelsPurchase";
  static constexpr const char* UpgradeTransaction = "upgradePurchase";

  // ---- authored (scene objects)
  tw::Ref<tw::Camera> uiCamera;
  ClsTextMesh costText;
  // Car-selection objects put away while the pop-up is open.
  std::vector<tw::Ref<tw::GameObject>> carSelectionObjects;
  tw::Ref<carSelection> carSelectionMenu;  // the page the purchase is for, shown afterwards

  static inline std::string& transactionType = shared::buyPopUP.transactionType;
  static inline int& transactionCost = shared::buyPopUP.transactionCost;
  static inline std::string& paintName = shared::buyPopUP.paintName;
  static inline std::string& wheelsName = shared::buyPopUP.wheelsName;
  static inline std::string& wheelButtonName = shared::buyPopUP.wheelButtonName;
  static inline std::string& upgradeName = shared::buyPopUP.upgradeName;

  void OnEnabled() override;
  void OnFrame() override;

  // The answer buttons by collider name; false for other names.
  bool Act(const std::string& n);
  void Yes();
  void No();
  // The stat an upgrade raises, read with its default (speed 25, the others 15).
  static int CurrentStat(int car, const std::string& stat);

  // The objects put away that were shown.
  const std::vector<tw::Ref<tw::GameObject>>& hiddenObjects() const { return hidden_; }

 private:
  // The remembered objects back, the statics cleared, the car selection shown, the pop-up gone.
  void Close();
  std::vector<tw::Ref<tw::GameObject>> hidden_;
  bool warnedCamera_ = false;
};
