// The renderer's SDL window for its back-ends.
#include "platform/render/internal/SdlWindow.h"

#include "platform/render/Renderer.h"
#include "platform/render/internal/GlBackend.h"

namespace tw {

SDL_Window* SdlWindowOf(const Renderer& r) {
  auto& impl = const_cast<Renderer&>(r).impl();
  return impl.gl ? impl.gl->window() : nullptr;
}

}  // namespace tw
