// Component accessors and the timed-call shortcuts that forward to the World's scheduler.
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"

namespace tw {

// Like name, tag and CompareTag below, this goes straight through owner_, so the component must
// already be attached to an object.
Transform& Component::transform() const { return owner_->transform(); }

// A component with no owner, or whose owner is in no World, falls back to the current World; one
// must exist then, as the result is a reference.
World& Component::world() const {
  World* w = owner_ ? owner_->world() : nullptr;
  return w ? *w : *World::Current();
}

const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

// The flag changes before the World is told, and setting the same value again does nothing.
// Outside a World only the flag is stored.
void Component::SetEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  if (owner_ && owner_->world()) owner_->world()->SetComponentEnabled(this, e);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyPending_ && owner_ && owner_->activeInHierarchy() && !owner_->isTemplate();
}

void Component::Invoke(const std::string& method, float delay) {
  world().scheduler().Invoke(this, method, delay);
}
void Component::InvokeRepeating(const std::string& method, float delay, float rate) {
  world().scheduler().Invoke(this, method, delay, rate);
}
void Component::CancelInvoke() { world().scheduler().CancelInvoke(this); }
void Component::CancelInvoke(const std::string& method) { world().scheduler().CancelInvoke(this, method); }
bool Component::IsInvoking(const std::string& method) const {
  return world().scheduler().IsInvoking(this, method);
}
long Component::StartRoutine(Routine r) { return world().scheduler().Start(this, std::move(r)); }
// Only the id is passed on, not this component, so it must come from StartRoutine on the same
// World's scheduler.
void Component::StopRoutine(long id) { world().scheduler().Stop(id); }
void Component::StopAllRoutines() { world().scheduler().StopAll(this); }

}  // namespace tw
