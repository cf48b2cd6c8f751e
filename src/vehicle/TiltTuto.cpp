// The tilt hint: counted in the preference store, shown on the first three runs only; whenever
// it is disabled or destroyed the traffic start message goes to "GameController". Its words
// follow the device: tilting where that is possible, the steering keys elsewhere.
#include "vehicle/TiltTuto.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

TW_COMPONENT(TiltTuto) {
  t.Field("description", &TiltTuto::description);
  t.Field("originalScale", &TiltTuto::originalScale);
}

void TiltTuto::OnEnabled() {
  tw::PrefStore& prefs = tw::PrefStore::Current();
  const int shown = prefs.GetInt(kPlayTimesKey, 0);
  if (shown > 2) {
    world().Destroy(gameObject());
  } else {
    transform().SetLocalScale({1, 1, 1});
    prefs.SetInt(kPlayTimesKey, shown + 1);
  }
  if (tw::GameObject* d = description.get()) {
    originalScale = d->transform().localScale();
    d->transform().SetLocalScale({0, 0, 0});
    text_ = d->GetComponentInChildren<tw::Text>(true);
    textMesh_ = d->GetComponentInChildren<tw::TextMesh>(true);
    ShowWords();
  } else {
    tw::Log::Error("{}: TiltTuto.description is not set; the hint shows nothing", name());
  }
}

bool TiltTuto::CanTilt(const tw::World& world) {
  const tw::Input* input = world.service<tw::Input>();
  return input && (input->isHandheld() || input->hasAccelerometer());
}

void TiltTuto::ShowWords() {
  const char* words = CanTilt(world()) ? kTiltText : kKeysText;
  if (tw::Text* t = text_.get(); t && t->text != words) t->text = words;
  if (tw::TextMesh* t = textMesh_.get(); t && t->text != words) t->text = words;
}

void TiltTuto::OnFrame() { ShowWords(); }

void TiltTuto::OnStart() {
  world().Destroy(gameObject(), 3);
  if (tw::GameObject* d = description.get())
    tw::tween::ScaleTo(d, originalScale, 0.5f).Delay(1).Easing(tw::Ease::OutQuad);
}

// Disabling runs before destruction as well, so this covers both.
void TiltTuto::OnDisabled() { world().SendMessageTo("GameController", "OnGameStart"); }
