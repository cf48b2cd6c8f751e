// Indicator light animation: the off state restores the unlit colour and the recorded size; the
// on state pulses green and blue with a sine and lets the size creep between 1× and k× its
// recorded size, k narrowing from 3 to 1.5 over the first four seconds lit. Rear lamps repeat
// their side's light.
#include "environment/LightChange.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

TW_COMPONENT(LightChange) {
  t.Field("LightActivator", &LightChange::LightActivator);
  t.Field("LightLeft", &LightChange::LightLeft);
  t.Field("LightRight", &LightChange::LightRight);
  t.Field("Red_Activator", &LightChange::Red_Activator);
  t.Field("Green_Activator", &LightChange::Green_Activator);
  t.Field("Blue_Activator", &LightChange::Blue_Activator);
  t.Field("BaseRed", &LightChange::BaseRed);
  t.Field("BaseGreen", &LightChange::BaseGreen);
  t.Field("BaseBlue", &LightChange::BaseBlue);
  t.Field("OscilationFrequency", &LightChange::OscilationFrequency);
  t.Field("RedOscilator", &LightChange::RedOscilator);
  t.Field("GreenOscilator", &LightChange::GreenOscilator);
  t.Field("BlueOscilator", &LightChange::BlueOscilator);
  t.Field("PrimitiveRed", &LightChange::PrimitiveRed);
  t.Field("PrimitiveGreen", &LightChange::PrimitiveGreen);
  t.Field("PrimitiveBlue", &LightChange::PrimitiveBlue);
  t.Field("Red", &LightChange::Red);
  t.Field("Green", &LightChange::Green);
  t.Field("Blue", &LightChange::Blue);
  t.Field("RedWave", &LightChange::RedWave);
  t.Field("GreenWave", &LightChange::GreenWave);
  t.Field("BlueWave", &LightChange::BlueWave);
  t.Field("ObjectColor", &LightChange::ObjectColor);
  t.Field("LeftLane", &LightChange::LeftLane);
  t.Field("RightLane", &LightChange::RightLane);
  t.Field("OriginalScale", &LightChange::OriginalScale);
  t.Field("MultiplierPace", &LightChange::MultiplierPace);
  t.Field("LightLeftRear", &LightChange::LightLeftRear);
  t.Field("LightRightRear", &LightChange::LightRightRear);
}

namespace {
constexpr float kUnlitOffset = 50.0f;
constexpr float kLitOffset = 60.0f;
}  // namespace

bool LightChange::InMenuScene() const { return world().activeSceneName() == "S1_MainMenu"; }

void LightChange::Setup() {
  if (tw::GameObject* left = LightLeft.get()) {
    OriginalScale = left->transform().localScale();
    if (!InMenuScene()) left->SetActive(false);
  }
  if (tw::GameObject* right = LightRight.get()) right->SetActive(false);
  if (tw::GameObject* rear = LightLeftRear.get()) leftRearScale_ = rear->transform().localScale();
  if (tw::GameObject* rear = LightRightRear.get()) rightRearScale_ = rear->transform().localScale();
  FollowLights();
  if (!LightLeft || !LightRight) {
    // Both lights are expected; a missing one is left out rather than failing every frame.
    reported_ = true;
    tw::Log::Error("{}: LightChange.{} is not set; the indicator works without it", name(),
                   !LightLeft ? "LightLeft" : "LightRight");
  }
}

tw::MeshRenderer* LightChange::RendererOf(tw::GameObject* lamp, tw::Ref<tw::MeshRenderer>& cached) {
  if (tw::MeshRenderer* r = cached.get(); r && r->gameObject() == lamp) return r;
  cached = lamp->GetComponent<tw::MeshRenderer>();
  if (!cached && !reported_) {
    reported_ = true;
    tw::Log::Error("{}: the indicator light '{}' has no MeshRenderer; its colour is not shown",
                   name(), lamp->name());
  }
  return cached.get();
}

void LightChange::PaintLamp(tw::GameObject* lamp, tw::Ref<tw::MeshRenderer>& renderer,
                            const tw::Color& c, const tw::Vec3& scale) {
  if (!lamp) return;
  lamp->transform().SetLocalScale(scale);
  if (tw::MeshRenderer* r = RendererOf(lamp, renderer))
    if (tw::Material* m = r->material(0)) m->SetColor("_Color", c);
}

void LightChange::Paint(tw::GameObject* light, const tw::Color& c, const tw::Vec3& scale) {
  if (!light) return;
  const bool isLeft = light == LightLeft.get();
  PaintLamp(light, isLeft ? leftRenderer_ : rightRenderer_, c, scale);
  tw::GameObject* rear = (isLeft ? LightLeftRear : LightRightRear).get();
  if (!rear || rear == light) return;
  // The rear lamp grows and shrinks in proportion to its light.
  const tw::Vec3& own = isLeft ? leftRearScale_ : rightRearScale_;
  tw::Vec3 rearScale;
  for (int a = 0; a < 3; ++a)
    rearScale[a] = OriginalScale[a] != 0 ? own[a] * (scale[a] / OriginalScale[a]) : own[a];
  PaintLamp(rear, isLeft ? leftRearRenderer_ : rightRearRenderer_, c, rearScale);
}

void LightChange::FollowLights() {
  auto follow = [](tw::GameObject* rear, tw::GameObject* light) {
    if (rear && light && rear != light && rear->activeSelf() != light->activeSelf())
      rear->SetActive(light->activeSelf());
  };
  follow(LightLeftRear.get(), LightLeft.get());
  follow(LightRightRear.get(), LightRight.get());
}

void LightChange::FrameStep() {
  if (!LightActivator && offApplied_ && LeftLane == offLeftLane_ && RightLane == offRightLane_) {
    // Off and already shown as off with the same switches (so the same targets): only the
    // channel values are kept up to date, and the lights repainted should they have changed.
    Red = (PrimitiveRed - kUnlitOffset) / 255.0f;
    Green = (PrimitiveGreen - kUnlitOffset) / 255.0f;
    Blue = (PrimitiveBlue - kUnlitOffset) / 255.0f;
    if (offColor_ == tw::Color{Red, Green, Blue, 1} && offScale_ == OriginalScale) return;
  }
  tw::GameObject* left = LightLeft.get();
  tw::GameObject* right = LightRight.get();
  // Which light(s) to animate. While off, the lights switched on here would be switched
  // off again below in the same frame, so only their final state is applied.
  const bool lit = LightActivator;
  if (LeftLane) {
    if (left && lit) left->SetActive(true);
    Target = LightLeft;
  }
  if (RightLane) {
    Target = LightRight;
    if (right && lit) right->SetActive(true);
  }
  if (LeftLane && RightLane) {
    if (left && lit) left->SetActive(true);
    if (right && lit) right->SetActive(true);
    Target = LightLeft;
    Target2 = LightRight;
  }

  if (!lit) {
    // Off (in the menu scene a left light switched on above stays on).
    Red = (PrimitiveRed - kUnlitOffset) / 255.0f;
    Green = (PrimitiveGreen - kUnlitOffset) / 255.0f;
    Blue = (PrimitiveBlue - kUnlitOffset) / 255.0f;
    const tw::Color c{Red, Green, Blue, 1};
    Paint(left, c, OriginalScale);
    Paint(right, c, OriginalScale);
    if (left) left->SetActive(InMenuScene() && (left->activeSelf() || LeftLane));
    if (right) right->SetActive(false);
    FollowLights();
    offApplied_ = true;
    offColor_ = c;
    offScale_ = OriginalScale;
    offLeftLane_ = LeftLane;
    offRightLane_ = RightLane;
    return;
  }
  offApplied_ = false;
  FollowLights();
  tw::GameObject* target = Target.get();
  if (!target) return;

  // On: green and blue pulse with the sine, red never does; the size creeps with it.
  const float time = static_cast<float>(world().time().time);
  const float w = std::sin(time * OscilationFrequency);
  if (Red_Activator) {
    // Red never pulses: its amplitude is cleared and the lit base alone is used.
    RedOscilator = 0;
    RedWave = 0;
    Red = (BaseRed + kLitOffset) / 255.0f;
  } else {
    Red = (PrimitiveRed - kUnlitOffset) / 255.0f;
  }
  if (Green_Activator) {
    GreenWave = w * GreenOscilator / 255.0f;
    Green = (BaseGreen + kLitOffset) / 255.0f + GreenWave;
  } else {
    Green = (PrimitiveGreen - kUnlitOffset) / 255.0f;
  }
  if (Blue_Activator) {
    BlueWave = w * BlueOscilator / 255.0f;
    Blue = (BaseBlue + kLitOffset) / 255.0f + BlueWave;
  } else {
    Blue = (PrimitiveBlue - kUnlitOffset) / 255.0f;
  }
  MultiplierPace += 0.25f * world().time().deltaTime;
  const float k = tw::Lerp(3.0f, 1.5f, MultiplierPace);
  const tw::Vec3 current = target->transform().localScale();
  tw::Vec3 scale;
  for (int a = 0; a < 3; ++a)
    scale[a] = tw::Clamp(w / 100.0f + current[a], OriginalScale[a], k * OriginalScale[a]);
  const tw::Color c{Red, Green, Blue, 1};
  Paint(target, c, scale);
  if (tw::GameObject* second = Target2.get()) Paint(second, c, scale);
}
