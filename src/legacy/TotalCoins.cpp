// The coin counter: the stored balance, its changes and its text.
#include "legacy/TotalCoins.h"

#include "platform/core/GameObject.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/TextMesh.h"
#include "shared/TotalCoinsState.h"
#include "state/Cash.h"
#include "state/Prefs.h"

// Keeps a copy of the stored balance and redraws the text when that copy changes. The store is the
// authority: Change writes there first and Refresh copies it back, while coinsChanged triggers the
// same Refresh for writes made elsewhere.
TW_COMPONENT(TotalCoins) {
  t.Field("totalCoins", &TotalCoins::totalCoins);
  t.Field("coinsText", &TotalCoins::coinsText);
  t.Method("Refresh", &TotalCoins::Refresh);
}

int TotalCoins::Stored() { return tw::PrefStore::Current().GetInt(Prefs::TotalCoins, 0); }

void TotalCoins::OnCreated() {
  if (!coinsText.Text) coinsText.Text = gameObject()->GetComponent<tw::TextMesh>();
  // The developer coin key writes the store behind the counter's back.
  changedHandler_ = shared::TotalCoins.coinsChanged.Add([this](tw::Object*) { Refresh(); }, this);
}

void TotalCoins::OnStart() {
  staticInstance = this;
  Refresh();
}

void TotalCoins::OnDestroyed() {
  // The handler holds a bare this, so it must not outlive the counter.
  if (changedHandler_ != 0) shared::TotalCoins.coinsChanged.Remove(changedHandler_);
  changedHandler_ = 0;
}

void TotalCoins::Refresh() { totalCoins = Stored(); }

void TotalCoins::Change(long long coins) {
  tw::PrefStore& prefs = tw::PrefStore::Current();
  prefs.SetInt(Prefs::TotalCoins, Cash::Add(Stored(), coins, "the coins"));
  Refresh();
}

void TotalCoins::AddCoins(int coins) { Change(coins); }
// Widened before the sign is turned, since negating the lowest int would overflow.
void TotalCoins::deductCoins(int coins) { Change(-static_cast<long long>(coins)); }

void TotalCoins::OnFrame() {
  // The text is formatted only on a change; shown_ starts at -1, so a balance of 0 is drawn too.
  if (totalCoins == shown_) return;
  shown_ = totalCoins;
  coinsText.SetText(tw::FormatInt(totalCoins));
}
