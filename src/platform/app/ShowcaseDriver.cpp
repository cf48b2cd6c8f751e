// The showcase scene's behaviour.
#include "platform/app/ShowcaseDriver.h"

#include <cmath>
#include <fmt/format.h>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace tw {

// Exposes the driver's fields and its two handlers by name, and animates the scene each frame.
// OnSlider changes spinSpeed, which OnFrame reads on its next run. Every reference is tested
// before use, so an unset one just drops its part of the effect.
TW_COMPONENT(ShowcaseDriver) {
  t.Field("clickText", &ShowcaseDriver::clickText);
  t.Field("titleText", &ShowcaseDriver::titleText);
  t.Field("speedSlider", &ShowcaseDriver::speedSlider);
  t.Field("spinner", &ShowcaseDriver::spinner);
  t.Field("trailCarrier", &ShowcaseDriver::trailCarrier);
  t.Field("spinSpeed", &ShowcaseDriver::spinSpeed);
  t.Field("circleRadius", &ShowcaseDriver::circleRadius);
  t.Method("OnButton", &ShowcaseDriver::OnButton);
  t.Method("OnSlider", &ShowcaseDriver::OnSlider);
}

void ShowcaseDriver::OnFrame() {
  float dt = world().time().deltaTime;
  angle_ += dt;
  if (GameObject* s = spinner.get()) s->transform().Rotate(Vec3(0, spinSpeed * dt, 0));
  if (GameObject* c = trailCarrier.get()) {
    Vec3 centre(0, 0.3f, 14);
    // The angle grows by one radian per second, so a lap takes about 6.28 seconds; at angle 0 and
    // radius 3 the carrier stands at (0, 0.3, 17).
    c->transform().SetPosition(centre + Vec3(std::sin(angle_) * circleRadius, 0, std::cos(angle_) * circleRadius));
  }
}

void ShowcaseDriver::OnButton() {
  ++clicks;
  if (Text* t = clickText.get()) t->text = fmt::format("Clicks: <b>{}</b>", clicks);
  // Odd counts give yellow, even counts white.
  if (TextMesh* m = titleText.get()) m->color = clicks % 2 ? Color(1, 0.8f, 0.1f) : Color(1, 1, 1);
}

void ShowcaseDriver::OnSlider() {
  if (Slider* s = speedSlider.get()) spinSpeed = s->value;
}

}  // namespace tw
