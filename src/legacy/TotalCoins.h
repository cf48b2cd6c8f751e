// The legacy garage's coin counter: the balance stored under "TotalCoins", shown in its 3D text
// (with the text's outline and bevel copies). Coins are added and taken through it; a purchase
// that writes its item with the coins tells it to read the store again.
#pragma once

#include "legacy/MenuRay.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class TotalCoins : public tw::Component {
 public:
  int totalCoins = 0;  // the balance as shown
  ClsTextMesh coinsText;  // unset: the 3D text on this object

  // The live counter (the last one to start).
  static inline tw::Ref<TotalCoins> staticInstance;

  // The stored balance (0 when there is none).
  static int Stored();
  // Adds to / takes from the stored balance (held to the int range) and reads it back.
  void AddCoins(int coins);
  void deductCoins(int coins);
  // Reads the stored balance again.
  void Refresh();

  void OnCreated() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Change(long long coins);
  int shown_ = -1;
  int changedHandler_ = 0;
};
