// The developer coin key, checked once a frame.
#include "environment/ScManager.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "shared/TotalCoinsState.h"
#include "state/Prefs.h"

TW_COMPONENT(ScManager) { t.Method("GiveCoins", &ScManager::GiveCoins); }

void ScManager::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in) return;
  using tw::Key;
  if (in->GetKey(Key::LeftControl) && in->GetKey(Key::LeftShift) && in->GetKeyDown(Key::R)) GiveCoins();
}

void ScManager::GiveCoins() {
  if (!tw::PrefStore::Current().SetInt(Prefs::TotalCoins, kCoinsGiven)) return;
  tw::Log::Info("10,000,000 coins given.");
  // A coin counter on screen reads the new balance.
  shared::TotalCoins.coinsChanged.Raise(this);
}
