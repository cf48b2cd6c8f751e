// The pause keys and the pause at focus loss: only while the run is being driven (the pause button
// on screen and usable, the game running); never during the end-of-run panels.
#include "hud/PauseKeys.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "shared/GamePlayControllerState.h"
#include "vehicle/CarController.h"

TW_COMPONENT(PauseKeys) {
  t.Field("pauseButton", &PauseKeys::pauseButton);
  t.Field("resumeButton", &PauseKeys::resumeButton);
}

namespace {

// A button a player could press now: shown, and interactable if it is a canvas button.
bool Usable(const tw::GameObject* o) {
  if (!o || !o->activeInHierarchy()) return false;
  const tw::Button* b = o->GetComponent<tw::Button>();
  return !b || (b->isActiveAndEnabled() && b->IsInteractable());
}

}  // namespace

bool PauseKeys::CanPause() const {
  return Usable(pauseButton.get()) && world().time().timeScale != 0 && !CarController::hasCrashed &&
         !shared::GamePlayController.isGameEnded;
}

bool PauseKeys::Pause() {
  if (!CanPause()) return false;
  pauseButton->SendMessage("Click");
  return true;
}

bool PauseKeys::Resume() {
  if (!Usable(resumeButton.get())) return false;
  resumeButton->SendMessage("Click");
  return true;
}

void PauseKeys::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in || !(in->GetKeyDown(tw::Key::Escape) || in->GetKeyDown(tw::Key::P))) return;
  if (!Resume()) Pause();
}

void PauseKeys::OnFocus(bool hasFocus) {
  if (!hasFocus) Pause();
}
