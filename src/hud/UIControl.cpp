// The in-world buttons judged by the release ray, the pedal keys read every frame, and the end of
// the run hiding the in-world HUD group.
#include "hud/UIControl.h"

#include "hud/UiGamePlay.h"

#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "shared/AccelerationIndicatorState.h"
#include "shared/CarControllerState.h"
#include "shared/GamePlayControllerState.h"
#include "shared/UiGamePlayState.h"
#include "vehicle/AccelerationIndicator.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"
#include "vehicle/carCamera.h"

TW_COMPONENT(UIControl) {
  t.Field("UICamera", &UIControl::UICamera);
  t.Field("pauseMenu", &UIControl::pauseMenu);
  t.Field("coinIngameCointainer", &UIControl::coinIngameCointainer);
  t.Field("distanceInGameContainer", &UIControl::distanceInGameContainer);
  t.Field("NitrousUiParent", &UIControl::NitrousUiParent);
  t.Field("pauseButton", &UIControl::pauseButton);
  t.Field("brakeButtonTex", &UIControl::brakeButtonTex);
  t.Field("nitrousButton", &UIControl::nitrousButton);
  t.Field("brakeRenderer", &UIControl::brakeRenderer);
  t.Field("nitrousButtonRenderer", &UIControl::nitrousButtonRenderer);
  t.Field("gameOverMenu", &UIControl::gameOverMenu);
  t.Field("buttonTex", &UIControl::buttonTex);
  t.Field("pauseButtonTex", &UIControl::pauseButtonTex);
  t.Field("pauseButtonRenderer", &UIControl::pauseButtonRenderer);
  t.Field("changeCameraButtonRenderer", &UIControl::changeCameraButtonRenderer);
  t.Field("buttonRenders", &UIControl::buttonRenders);
  t.Field("nitrousTransform", &UIControl::nitrousTransform);
  t.Field("brakeTransform", &UIControl::brakeTransform);
  t.Field("mainMenu", &UIControl::mainMenu);
  t.Field("playAgain", &UIControl::playAgain);
  t.Field("initialScale", &UIControl::initialScale);
  t.Field("coinsText", &UIControl::coinsText);
  t.Method("onGameEnd", &UIControl::onGameEnd);
}

namespace {

bool IsActionButton(const std::string& n) {
  return n == "PlayAgain" || n == "mainmenu" || n == "resume" || n == "pauseIngame" ||
         n == "changeCameraIngame";
}

}  // namespace

void UIControl::OnEnabled() {
  // Owned by this component, so a destroyed HUD never hears a later run's end.
  gameEndedHandler_ = shared::CarController.gameEnded.Add([this](tw::Object*) { onGameEnd(); }, this);
}

void UIControl::OnDisabled() {
  if (gameEndedHandler_ != 0) shared::CarController.gameEnded.Remove(gameEndedHandler_);
  gameEndedHandler_ = 0;
}

void UIControl::onGameEnd() {
  tw::ShowObject(pauseMenu, false);
  tw::ShowObject(coinIngameCointainer, false);
  tw::ShowObject(distanceInGameContainer, false);
  tw::ShowObject(NitrousUiParent, false);
  tw::ShowObject(pauseButton, false);
}

bool UIControl::CastPointer(tw::Vec2 p) {
  const tw::Camera* camera = UICamera.get();
  if (!camera) {
    if (!warnedNoCamera_) {
      warnedNoCamera_ = true;
      tw::Log::Error("{}: UIControl has no UICamera; the in-world buttons cannot be pressed",
                     name());
    }
    return false;
  }
  const tw::Ray ray = camera->ScreenPointToRay(p);
  tw::RaycastHit found;
  if (!tw::Physics::Raycast(world(), ray.origin, ray.direction, kRayLength, tw::kAllLayers, &found))
    return false;
  hit = found;
  return hit.gameObject != nullptr;
}

void UIControl::downState(tw::Vec2 p) {
  if (!CastPointer(p)) return;
  SoundController* sounds = SoundController::Static;
  if (!sounds) return;
  // The action buttons ask twice; the sound player plays clicks only in the menu scenes.
  sounds->PlayButtonClickSound();
  if (IsActionButton(hit.gameObject->name())) sounds->PlayButtonClickSound();
}

void UIControl::upState(tw::Vec2 p) {
  if (!CastPointer(p)) return;
  // The release alone decides: press and release need not hit the same object.
  const std::string n = hit.gameObject->name();
  tw::Time& time = world().time();
  if (n == "pauseIngame") {
    if (SoundController* sounds = SoundController::Static)
      if (tw::AudioSource* engine = sounds->boostAudioControl.get()) engine->volume = 0;
    time.timeScale = 0;
    tw::ShowObject(pauseMenu, true);
    tw::ShowObject(coinIngameCointainer, false);
    tw::ShowObject(distanceInGameContainer, false);
    tw::ShowObject(NitrousUiParent, false);
    tw::ShowObject(pauseButton, false);
  } else if (n == "resume") {
    time.timeScale = 1;  // the engine sound recovers in the next physics step
    tw::ShowObject(pauseButton, true);
    tw::ShowObject(pauseMenu, false);
    tw::ShowObject(coinIngameCointainer, true);
    tw::ShowObject(distanceInGameContainer, true);
    tw::ShowObject(NitrousUiParent, true);
  } else if (n == "PlayAgain") {
    shared::GamePlayController.isGameEnded = false;
    // Offered in the pause menu: the new run must not start frozen.
    time.timeScale = 1;
    world().LoadScene(world().activeSceneName());
  } else if (n == "mainmenu") {
    time.timeScale = 1;
    world().LoadScene("S1_MainMenu");
  } else if (n == "changeCameraIngame") {
    carCamera::NextCameraMode();
  }
  // "NitrousButton", "fShare" and anything else: the pedal keys and touch zones do that work.
}

void UIControl::OnFrame() {
  const tw::Input* input = world().service<tw::Input>();
  if (!input) return;
  using tw::Key;
  if (input->GetMouseButtonDown(0)) downState(input->mousePosition());
  if (input->GetMouseButtonUp(0)) upState(input->mousePosition());

  if (input->GetKeyUp(Key::Up) || input->GetKeyUp(Key::RightControl)) {
    if (AccelerationIndicator* indicator = AccelerationIndicator::Static)
      indicator->isAccelerationPressed = false;
    ShowFace(nitrousButtonRenderer.get(), nitrousButton, 0, "nitrousButton");
    shared::CarController.isDoubleSpeed -= 0.5f * world().time().deltaTime;
    shared::AccelerationIndicator.isAccelerating = false;
  }
  if (input->GetKeyDown(Key::Up) || input->GetKeyDown(Key::RightControl)) {
    if (AccelerationIndicator* indicator = AccelerationIndicator::Static)
      indicator->isAccelerationPressed = true;
    ShowFace(nitrousButtonRenderer.get(), nitrousButton, 1, "nitrousButton");
  }
  // The brake keys also work the brake the car reads (the HUD's), as the on-screen pedal does:
  // otherwise they would light the brake lights and the button but never slow the car.
  if (input->GetKeyDown(Key::Down) || input->GetKeyDown(Key::Space)) {
    isBrakesOn = shared::CarController.actualSpeed > shared::kBrakeSpeedThreshold;
    UiGamePlay::IsBrakesOn = isBrakesOn;
    ShowFace(brakeRenderer.get(), brakeButtonTex, 1, "brakeButtonTex");
  }
  if (input->GetKeyUp(Key::Down) || input->GetKeyUp(Key::Space)) {
    isBrakesOn = false;
    UiGamePlay::IsBrakesOn = false;
    ShowFace(brakeRenderer.get(), brakeButtonTex, 0, "brakeButtonTex");
  }
}

void UIControl::ShowFace(tw::MeshRenderer* renderer, const std::vector<tw::Ref<tw::Texture>>& faces,
                         int index, const char* field) {
  if (!renderer) return;
  if (index >= static_cast<int>(faces.size()) || !faces[index]) {
    if (!warnedFaces_) {
      warnedFaces_ = true;
      tw::Log::Error(
          "{}: {} has no face {} (it needs a released and a pressed texture); the button "
          "keeps its look",
          name(), field, index);
    }
    return;
  }
  tw::Material* material = renderer->material(0);
  if (!material) return;
  // The resource store owns the texture while this component refers to it; the material borrows.
  tw::Texture* texture = faces[index].get();
  if (material->mainTexture.get() == texture) return;
  material->mainTexture = std::shared_ptr<tw::Texture>(std::shared_ptr<tw::Texture>(), texture);
  material->MarkChanged();
}
