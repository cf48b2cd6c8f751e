// The opponent's indicators and brake lights.
#include "race/AICarLights.h"

#include "environment/LightChange.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "race/AICar.h"

// Each frame compares the driver's lane and brake flags with the state last shown and writes to
// the lamps on a difference. Both stored states start at off, so the lamps keep their authored
// look until the first change.
TW_COMPONENT(AICarLights) {
  t.Field("driver", &AICarLights::driver);
  t.Field("indicators", &AICarLights::indicators);
  t.Field("brakeLights", &AICarLights::brakeLights);
}

void AICarLights::OnCreated() {
  if (!driver) driver = gameObject()->GetComponent<AICar>();
}

void AICarLights::OnFrame() {
  const AICar* ai = driver.get();
  if (!ai) return;
  // movingTowardsLeft is a move to the right, movingTowardsRight one to the left.
  const int side = ai->movingTowardsLeft ? 1 : ai->movingTowardsRight ? -1 : 0;
  // With both flags set the right side wins, since movingTowardsLeft is tested first.
  if (side != shownSide_) {
    shownSide_ = side;
    if (LightChange* l = indicators.get()) {
      l->LightActivator = side != 0;
      l->LeftLane = side < 0;
      l->RightLane = side > 0;
    }
  }
  const bool braking = ai->isBrakesOn && ai->actualSpeed > 2;
  if (braking != brakesShown_) SetBrakeLights(braking);
}

void AICarLights::SetBrakeLights(bool on) {
  // Stored before the lookup, so a missing renderer is not searched for again every frame.
  brakesShown_ = on;
  tw::GameObject* target = brakeLights.get();
  if (auto* renderer = target ? target->GetComponent<tw::MeshRenderer>() : nullptr)
    renderer->material(0)->SetFloat("_Metallic", on ? 0.0f : 1.0f);
}
