// The tilt hint: counted in the preference store, shown on the first three runs only; whenever
// it is disabled or destroyed the traffic start message goes to "GameController".
#include "vehicle/TiltTuto.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/tween/Tweens.h"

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
  } else {
    tw::Log::Error("{}: TiltTuto.description is not set; the hint shows nothing", name());
  }
}

void TiltTuto::OnStart() {
  world().Destroy(gameObject(), 3);
  if (tw::GameObject* d = description.get())
    tw::tween::ScaleTo(d, originalScale, 0.5f).Delay(1).Easing(tw::Ease::OutQuad);
}

// Disabling runs before destruction as well, so this covers both.
void TiltTuto::OnDisabled() { world().SendMessageTo("GameController", "OnGameStart"); }
