// Joining and leaving the World's renderer as a drawn component is enabled and disabled.
#include "platform/render/Renderable.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace tw {

Renderable::~Renderable() {
  if (renderer_) renderer_->Remove(this);
}

void Renderable::OnEnabled() {
  if (renderer_) return;
  if (Renderer* r = world().service<Renderer>()) r->Add(this);
}

void Renderable::OnDisabled() {
  // Hidden by being switched off: no invisibility notice (its hooks are going quiet anyway).
  if (renderer_) renderer_->Remove(this);
  visible_ = false;
}

bool Renderable::ListensForInvisibility() const {
  const auto& comps = gameObject()->components();
  if (comps.size() != listenCheckedCount_) {
    listenCheckedCount_ = comps.size();
    listens_ = false;
    for (auto& c : comps)
      if (!c->typeInfo() || c->typeInfo()->hasBecameInvisible) listens_ = true;
  }
  return listens_;
}

}  // namespace tw
