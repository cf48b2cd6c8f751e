// Forwards the life-cycle moments to the settings record.
#include "state/MainManager.h"

#include "state/SO_MainManager.h"

TW_COMPONENT(MainManager) {}

void MainManager::OnCreated() {
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncAwake();
}

void MainManager::OnStart() {
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncStart();
}

void MainManager::OnFocus(bool hasFocus) {
  if (hasFocus) return;
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncOnExit();
}

void MainManager::OnQuit() {
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncOnExit();
}

void MainManager::OnDestroyed() {
  if (SO_MainManager* m = SO_MainManager::Instance()) m->FncOnExit();
}
