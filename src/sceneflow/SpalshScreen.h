// The start scene's splash: the logo fades in, the screen stays awake, and the garage scene
// "S1_MainMenu" follows after a delay or at once at a touch or click; Escape quits.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class SpalshScreen : public tw::Component {
 public:
  float SceneLoadDelay = 5;      // seconds of game time before the garage is loaded
  tw::Ref<tw::GameObject> logo;  // authored transparent; its alpha goes to 1 over 1 s

  void OnStart() override;
  // Every frame: a held pointer (mouse button 0 or any touch) loads the garage at once; a held
  // Escape quits.
  void OnFrame() override;

  // Loads "S1_MainMenu" (at the end of this frame).
  void loadMenuLevel();
};
