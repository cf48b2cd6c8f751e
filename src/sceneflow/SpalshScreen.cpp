// The splash: delayed or touched into the garage, Escape out of the game.
#include "sceneflow/SpalshScreen.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"

TW_COMPONENT(SpalshScreen) {
  t.Field("SceneLoadDelay", &SpalshScreen::SceneLoadDelay);
  t.Field("logo", &SpalshScreen::logo);
  t.Method("loadMenuLevel", &SpalshScreen::loadMenuLevel);
}

void SpalshScreen::OnStart() {
  Invoke("loadMenuLevel", SceneLoadDelay);
  if (tw::GameObject* l = logo.get()) tw::tween::AlphaTo(l, 1.0f, 1.0f);
  // For the rest of the process: nothing sets it back.
  if (tw::Renderer* r = world().service<tw::Renderer>()) r->SetSleepTimeout(tw::kSleepNever);
}

void SpalshScreen::OnFrame() {
  const tw::Input* in = world().service<tw::Input>();
  if (!in) return;
  // World-facing: a splash ad over the splash takes the pointer for itself.
  if (in->GetMouseButton(0) || in->touchCount() > 0) loadMenuLevel();
  if (in->GetKey(tw::Key::Escape)) world().RequestQuit();
}

void SpalshScreen::loadMenuLevel() { world().LoadScene("S1_MainMenu"); }
