// Class-wide state of the legacy 3D garage's purchase pop-up: the pending transaction, set by the
// car selection when it opens the pop-up and cleared once the pop-up has carried it out.
#pragma once

#include <string>

namespace shared {

struct buyPopUPState {
  std::string transactionType;  // "carPurchase", "paintPurchase", "wheelsPurchase", "upgradePurchase"
  int transactionCost = 0;      // coins the purchase costs
  std::string paintName;        // the colour bought ("Red")
  std::string wheelsName;       // the wheel set bought ("_WS_3")
  std::string wheelButtonName;  // the wheel button pressed ("button_WS_3")
  std::string upgradeName;      // the stat raised ("Speed", "Handling" or "Brakes")
};
inline buyPopUPState buyPopUP;

}  // namespace shared
