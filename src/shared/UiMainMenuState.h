// Class-wide state of the garage controller: the car shown, the race level chosen for the next
// level scene (read by the race set-up) and the price of the pending purchase.
#pragma once

namespace shared {

struct UiMainMenuState {
  int carIndex = 0;         // index of the car shown (catalogue and showroom order)
  int levelNumber = 0;      // race level chosen on the level page; 0 after every garage start
  int transactionCost = 0;  // price of the pending purchase, shown in the pop-up
};
inline UiMainMenuState UiMainMenu;

}  // namespace shared
