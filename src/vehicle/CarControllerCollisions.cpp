// What the car does when its collider touches another: the crash into a traffic car or an
// opponent at speed, the light bump below it; and the effect hooks (nitrous flame, time stop,
// magnet power-up events).
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "shared/GamePlayControllerState.h"
#include "vehicle/CarController.h"
#include "vehicle/SoundController.h"

namespace {

bool IsVehicleTag(std::string_view tag) {
  // Substring tests: a longer tag that holds either word counts.
  return tag.find("trafficCar") != std::string_view::npos ||
         tag.find("opponents") != std::string_view::npos;
}

}  // namespace

void CarController::OnContactBegin(const tw::Collision& collision) {
  if (tw::Rigidbody* rb = Body())
    rb->SetConstraints(rb->constraints | tw::RigidbodyConstraints::FreezeRotation);
  if (!IsVehicleTag(collision.otherTag) || !collision.other) return;
  if (actualSpeed > 5)
    Crash(collision.other);
  else
    Bump(collision.other);
}

void CarController::Crash(tw::GameObject* other) {
  tw::Ref<tw::GameObject> hit = other;  // handlers below may destroy it
  if (tw::AudioSource* engine = EngineSound()) {
    engine->SetEnabled(false);
    engine->Play();  // a disabled source stays silent
  }
  wheelSpeed = 0;
  carSpeed = 0;
  isDoubleSpeed = 0;
  turnSpeed = 0;
  if (tw::Rigidbody* rb = Body()) rb->SetVelocity(tw::Vec3(0, 0, 0));
  isDoubleSpeed = 1;
  actualSpeed = 0;
  RPM = 0;
  currentGear = 1;
  shared::GamePlayController.isGameEnded = true;
  gameEnded.Raise(nullptr);  // the run, the HUD and the in-world buttons listen
  ShakeMainCamera();
  if (hit) hit->SendMessage("StopCar");
  if (hit) {
    const int r = world().random().Range(-1, 2);  // -1, 0 or 1
    tw::tween::RotateTo(hit.get(), tw::Vec3(0, 25.0f * static_cast<float>(r), 0), 1);
  }
  if (tw::Rigidbody* rb = Body()) rb->SetConstraints(tw::RigidbodyConstraints::FreezeAll);
  hasCrashed = true;
  hideNitrousParticle();
  if (SoundController::Static) SoundController::Static->PlayCarCrashSound();
}

void CarController::Bump(tw::GameObject* other) {
  tw::Ref<tw::GameObject> hit = other;
  isDoubleSpeed = isDoubleSpeed * 0.75f;
  if (hit) hit->SendMessage("StopCar");
  ShakeMainCamera();
  if (hit) {
    const float yaw = thisPosition.x < hit->transform().position().x ? 8.0f : -8.0f;
    tw::tween::RotateTo(hit.get(), tw::Vec3(0, yaw, 0), 2);
  }
}

void CarController::ShakeMainCamera() {
  if (tw::GameObject* cam = MainCamera()) tw::tween::ShakePosition(cam, tw::Vec3(1, 1, 1), 0.6f);
}

tw::AudioSource* CarController::EngineSound() const {
  return SoundController::Static ? SoundController::Static->boostAudioControl.get() : nullptr;
}

void CarController::showNitrousParticle() {
  if (tw::GameObject* p = particleParent.get()) p->SetActive(true);
  if (tw::AudioSource* engine = EngineSound()) engine->SetEnabled(true);
}

void CarController::hideNitrousParticle() {
  if (tw::GameObject* p = particleParent.get()) p->SetActive(false);
}

void CarController::SetTimeZero() { world().time().timeScale = 0; }

void CarController::EndMagnetPower() {
  if (switchOFFMagnetPower.size() > 0) switchOFFMagnetPower.Raise(nullptr);
}

void CarController::switchoffmagnet() {
  if (switchOFFMagnetPower.size() > 0) switchOFFMagnetPower.Raise(nullptr);
}
