// The holder object survives loads; only its first child is ever kept.
#include "state/Immortality.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

// When the flag is set, creation moves the object under a holder found or made by name, and the
// world keeps that holder across loads.
TW_COMPONENT(Immortality) { t.Field("IsImmortal", &Immortality::IsImmortal); }

void Immortality::OnCreated() {
  if (IsImmortal) CreateParentGo();
}

void Immortality::CreateParentGo() {
  tw::World& w = world();
  std::string holderName = gameObject()->name() + "_Holder";
  tw::GameObject* holder = w.FindIncludingInactive(holderName);
  if (!holder) holder = w.CreateObject(holderName);
  transform().SetParent(&holder->transform());
  // Runs after the attach so the newcomer is counted: one child means this copy stays, two mean
  // another was there first.
  DestroyExtraChildren(holder);
  w.KeepAcrossLoads(holder);
}

void Immortality::DestroyExtraChildren(tw::GameObject* holder) {
  if (holder->transform().childCount() > 1) world().Destroy(holder->transform().GetChild(1)->gameObject());
}
