// On-screen steering wheel.
#include "platform/ui/UiSteeringWheel.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRect.h"

namespace tw {

namespace {
// Turns a pointer circling the wheel's centre into a clamped angle, published each frame as a
// virtual axis. A press records the pointer's angle and each drag adds the change since the last
// recorded one. OnFrame() unwinds the angle while no pointer holds the wheel, then places the knob
// and publishes. Disabling zeroes the angle and withdraws the axis.
constexpr float kDeadPixels = 4;  // too near the centre for a meaningful angle
}  // namespace

float UiSteeringWheel::PointerAngle(Vec2 centre, Vec2 pixel) {
  const Vec2 v = pixel - centre;
  // Passing x first and negating y puts 0 at the top with clockwise positive: a pixel 10 to the
  // right gives atan2(10, 0), which is 90 degrees.
  float a = std::atan2(v.x, -v.y) * kRad2Deg;
  return a;
}

bool UiSteeringWheel::Centre(Vec2& centre, float& ppu) const {
  UiRect* own = gameObject()->GetComponent<UiRect>();
  if (!own || own->pixelsPerUnit() <= 0) return false;
  const Rect& r = own->rect();
  centre = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  ppu = own->pixelsPerUnit();
  return true;
}

void UiSteeringWheel::OnPointerDown(const UiPointerEvent& e) {
  if (pointer_ != kNoPointer) return;
  Vec2 c;
  float ppu;
  if (!Centre(c, ppu)) return;
  pointer_ = e.pointerId;
  lastPointerAngle_ = PointerAngle(c, e.position);
}

void UiSteeringWheel::OnDrag(const UiPointerEvent& e) {
  if (e.pointerId != pointer_) return;
  Vec2 c;
  float ppu;
  // Returning here leaves lastPointerAngle_ alone, so the next usable drag is measured from the
  // last good angle.
  if (!Centre(c, ppu) || glm::length(e.position - c) < kDeadPixels) return;
  const float a = PointerAngle(c, e.position);
  // Adding differences lets the wheel be gripped at any point without jumping to the pointer.
  angle_ = Clamp(angle_ + DeltaAngle(lastPointerAngle_, a), -maxAngle, maxAngle);
  // Recorded even when the clamp held the angle, so turning back from full lock takes effect at
  // once.
  lastPointerAngle_ = a;
}

void UiSteeringWheel::OnPointerUp(const UiPointerEvent& e) {
  if (e.pointerId == pointer_) pointer_ = kNoPointer;
}

void UiSteeringWheel::PlaceKnob() {
  UiRect* k = knob.get();
  UiRect* own = gameObject()->GetComponent<UiRect>();
  if (!k || !own) return;
  float r = knobRadius;
  if (r <= 0 && own->pixelsPerUnit() > 0) r = 0.4f * own->rect().w / own->pixelsPerUnit();
  // The sine goes to x because 0 is at the top: 90 degrees gives (r, 0), the right side.
  k->anchoredPosition = {std::sin(angle_ * kDeg2Rad) * r, std::cos(angle_ * kDeg2Rad) * r};
}

void UiSteeringWheel::OnFrame() {
  if (pointer_ == kNoPointer) {
    const Time& t = world().time();
    const float dt = std::min(t.unscaledDeltaTime, t.maximumDeltaTime);
    angle_ = returnSpeed > 0 ? MoveTowards(angle_, 0, returnSpeed * dt) : 0.0f;
  }
  PlaceKnob();
  if (Input* in = world().service<Input>()) in->SetVirtualAxis(axisName, this, value());
}

void UiSteeringWheel::OnDisabled() {
  pointer_ = kNoPointer;
  angle_ = 0;
  PlaceKnob();
  if (Input* in = world().service<Input>()) in->ClearVirtualAxis(axisName, this);
}

TW_COMPONENT(UiSteeringWheel) {
  t.Field("axisName", &UiSteeringWheel::axisName);
  t.Field("maxAngle", &UiSteeringWheel::maxAngle);
  t.Field("returnSpeed", &UiSteeringWheel::returnSpeed);
  t.Field("knob", &UiSteeringWheel::knob);
  t.Field("knobRadius", &UiSteeringWheel::knobRadius);
}

}  // namespace tw
