// Desktop pausing of a run: Escape or P presses the HUD's pause button while it is usable, or the
// pause panel's resume button while that is up, and losing the window's focus presses pause.
// The buttons do the work (their show/hide lists and the HUD's actions), as for a click.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class PauseKeys final : public tw::Component {
 public:
  // Authored: the driving HUD's pause button and the pause panel's resume button (scene objects).
  tw::Ref<tw::GameObject> pauseButton, resumeButton;

  void OnFrame() override;
  // Focus lost: a running game pauses; regaining the focus leaves it paused for the player.
  void OnFocus(bool hasFocus) override;

  // Presses pause if a player could now; returns whether it did.
  bool Pause();
  // Presses resume if the pause panel offers it; returns whether it did.
  bool Resume();

 private:
  bool CanPause() const;
};
