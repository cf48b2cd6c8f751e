// The UI's view of the World's renderer (its 2D overlay queue and screen size), kept in a file
// of its own so the UI's headers and the renderer's never meet in one translation unit.
#pragma once

#include "platform/core/Math.h"

namespace tw {

class World;
class Draw2D;

// The renderer's overlay queue; nullptr when the World has no renderer.
Draw2D* RendererDraw2D(World& world);
// The renderer's surface in pixels; false when the World has no renderer.
bool RendererScreenSize(World& world, Vec2& size);
bool HasRenderer(World& world);

}  // namespace tw
