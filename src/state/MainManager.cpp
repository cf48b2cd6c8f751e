// Forwards the life-cycle moments to the settings record. The holder is kept across scene loads:
// the saves at focus loss and quit must still happen after the first scene change.
#include "state/MainManager.h"

#include "platform/core/GameObject.h"
#include "state/SO_MainManager.h"

TW_COMPONENT(MainManager) {}

void MainManager::OnCreated() {
  // A second holder would reload the store over what changed in memory since the last save
  // (a purchase, a control scheme) and save again when its scene goes: it leaves at once.
  MainManager* kept = _instance.get();
  if (kept && kept != this && &kept->world() == &world() && !kept->duplicate_ &&
      !kept->destroyPending()) {
    duplicate_ = true;
    world().Destroy(this);
    return;
  }
  _instance = this;
  // Kept on its own: keeping a child would keep its scene's whole root alive.
  if (transform().parent()) transform().SetParent(nullptr);
  world().KeepAcrossLoads(gameObject());
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncAwake();
}

void MainManager::OnStart() {
  if (duplicate_) return;
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncStart();
}

void MainManager::OnFocus(bool hasFocus) {
  if (hasFocus || duplicate_) return;
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncOnExit();
}

void MainManager::OnQuit() {
  if (duplicate_) return;
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncOnExit();
}

void MainManager::OnDestroyed() {
  if (duplicate_) return;
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncOnExit();
}
