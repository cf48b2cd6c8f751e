// Phone touch zones of the in-world pedals: a touch in the bottom-left quarter brakes (and wins
// over an earlier accelerator touch), one in the bottom-right quarter accelerates, lifting the
// last finger releases both.
#include "vehicle/Buttons_Br_Acc.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "shared/UiGamePlayState.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"

TW_COMPONENT(Buttons_Br_Acc) {
  t.Field("brakeButtonTex", &Buttons_Br_Acc::brakeButtonTex);
  t.Field("nitrousButton", &Buttons_Br_Acc::nitrousButton);
  t.Field("brakeRenderer", &Buttons_Br_Acc::brakeRenderer);
  t.Field("nitrousButtonRenderer", &Buttons_Br_Acc::nitrousButtonRenderer);
}

tw::Rect Buttons_Br_Acc::BottomLeftZone(int width, int height) {
  const int w = width / 2, h = height / 2;
  return {0, static_cast<float>(h), static_cast<float>(w), static_cast<float>(h)};
}

tw::Rect Buttons_Br_Acc::BottomRightZone(int width, int height) {
  const int w = width / 2, h = height / 2;
  return {static_cast<float>(w), static_cast<float>(h), static_cast<float>(w),
          static_cast<float>(h)};
}

bool Buttons_Br_Acc::InZone(const tw::Rect& zone, tw::Vec2 p) {
  return p.x >= zone.x && p.x < zone.x + zone.w && p.y >= zone.y && p.y < zone.y + zone.h;
}

void Buttons_Br_Acc::OnStart() {
  // Without a renderer (headless) the screen is the default window size.
  int width = 1280, height = 720;
  if (const tw::Renderer* r = world().service<tw::Renderer>()) {
    width = r->screenWidth();
    height = r->screenHeight();
  }
  bottomLeft = BottomLeftZone(width, height);
  bottomRight = BottomRightZone(width, height);
}

void Buttons_Br_Acc::OnFrame() {
  const tw::Input* input = world().service<tw::Input>();
  if (!input || !input->isHandheld()) return;
  // "No touch at all" counts every finger, those on the canvas HUD too: a finger holding the
  // HUD's accelerator is not released here. The release comes once, as the last finger lifts,
  // so the accelerator keys keep working on a handheld with a keyboard.
  if (input->allTouches().empty()) {
    if (fingersDown_) {
      SetAccelerator(false);
      ReleaseBrake();
    }
    fingersDown_ = false;
    return;
  }
  fingersDown_ = true;
  // The zones see only the fingers the HUD left to the world.
  for (int i = 0; i < input->touchCount(); ++i) {
    const tw::Touch& touch = input->GetTouch(i);
    if (touch.phase == tw::TouchPhase::Ended || touch.phase == tw::TouchPhase::Canceled) continue;
    // Touch positions are already top-down pixels, like the zones.
    const tw::Vec2 p = touch.position;
    if (InZone(bottomLeft, p)) {
      SetAccelerator(false);
      isBrakesOn = CarController::actualSpeed > shared::kBrakeSpeedThreshold;
      ShowFace(brakeRenderer.get(), brakeButtonTex, 1, "brakeButtonTex");
      break;
    }
    if (InZone(bottomRight, p)) {
      SetAccelerator(true);
      ReleaseBrake();
    }
  }
}

void Buttons_Br_Acc::SetAccelerator(bool pressed) {
  if (AccelerationIndicator* indicator = AccelerationIndicator::Static) {
    indicator->isAccelerationPressed = pressed;
  } else if (!warnedNoIndicator_) {
    warnedNoIndicator_ = true;
    tw::Log::Error("{}: the scene has no AccelerationIndicator; the accelerator zone does nothing",
                   name());
  }
  ShowFace(nitrousButtonRenderer.get(), nitrousButton, pressed ? 1 : 0, "nitrousButton");
}

void Buttons_Br_Acc::ReleaseBrake() {
  isBrakesOn = false;
  ShowFace(brakeRenderer.get(), brakeButtonTex, 0, "brakeButtonTex");
}

void Buttons_Br_Acc::ShowFace(tw::MeshRenderer* renderer,
                              const std::vector<tw::Ref<tw::Texture>>& faces, int index,
                              const char* field) {
  if (!renderer) return;
  if (index >= static_cast<int>(faces.size()) || !faces[index]) {
    if (!warnedFaces_) {
      warnedFaces_ = true;
      tw::Log::Error(
          "{}: {} has no face {} (it needs a released and a pressed texture); the "
          "button keeps its look",
          name(), field, index);
    }
    return;
  }
  tw::Material* material = renderer->material(0);
  // The resource store owns the texture and keeps it while this component refers to it, so the
  // material only borrows it.
  tw::Texture* texture = faces[index].get();
  if (material->mainTexture.get() == texture) return;
  material->mainTexture = std::shared_ptr<tw::Texture>(std::shared_ptr<tw::Texture>(), texture);
  material->MarkChanged();
}
