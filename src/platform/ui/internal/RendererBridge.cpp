// Looks up the World's renderer for the UI.
#include "platform/ui/internal/RendererBridge.h"

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace tw {

// A renderer that does not take the overlay yields nullptr, as a missing one does, so check the
// result before drawing.
Draw2D* RendererDraw2D(World& world) {
  Renderer* r = world.service<Renderer>();
  return r && r->takesOverlay() ? &r->draw2D() : nullptr;
}

// On failure size keeps the caller's value.
bool RendererScreenSize(World& world, Vec2& size) {
  Renderer* r = world.service<Renderer>();
  if (!r) return false;
  size = r->screenSize();
  return true;
}

bool HasRenderer(World& world) { return world.service<Renderer>() != nullptr; }

}  // namespace tw
