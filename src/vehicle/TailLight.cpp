// Brake lights on at the press of Down arrow or Space, off at their release, even while the car
// stands: the key edges alone decide, not the brake flag.
#include "vehicle/TailLight.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"

TW_COMPONENT(TailLight) { t.Field("Target", &TailLight::Target); }

void TailLight::OnFrame() {
  const tw::Input* input = world().service<tw::Input>();
  if (!input) return;
  if (input->GetKeyDown(tw::Key::Down) || input->GetKeyDown(tw::Key::Space)) SetLights(true);
  if (input->GetKeyUp(tw::Key::Down) || input->GetKeyUp(tw::Key::Space)) SetLights(false);
}

void TailLight::SetLights(bool on) {
  tw::GameObject* target = Target.get();
  tw::MeshRenderer* renderer = target ? target->GetComponent<tw::MeshRenderer>() : nullptr;
  if (!renderer) {
    if (!warned_) {
      warned_ = true;
      tw::Log::Error(
          "{}: TailLight.Target {}; the brake lights do not change", name(),
          target ? "'" + target->name() + "' has no MeshRenderer" : std::string("is not set"));
    }
    return;
  }
  // The renderer's own copy: other cars sharing the material keep their lights.
  renderer->material(0)->SetFloat("_Metallic", on ? 0.0f : 1.0f);
}
