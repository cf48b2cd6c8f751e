// The OpenGL 3.3 core (or GLES 3.0) back-end: context and surface, framebuffers for resolution
// scale and MSAA, GPU copies of meshes and textures, and the scene, sky, effect, shadow and
// overlay passes. Only this module's .cpp files include it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/internal/RendererImpl.h"

struct SDL_Window;

namespace tw {

class GlBackend {
 public:
  // Makes the window or offscreen surface and its context. Null with `error` on failure.
  static std::unique_ptr<GlBackend> Create(const RenderOptions& options, std::string* error);
  virtual ~GlBackend() = default;

  virtual std::string Description() const = 0;
  virtual SDL_Window* window() const = 0;
  virtual Vec2 SurfaceSize() const = 0;
  virtual Vec2 DisplayResolution() const = 0;
  virtual void SetResolution(int w, int h, bool fullscreen) = 0;
  virtual void SetFullscreen(bool on) = 0;
  virtual bool IsFullscreen() const = 0;

  // `clearColor` false when the first camera paints every pixel itself (a full-screen sky).
  virtual void BeginFrame(const QualitySettings& q, bool clearColor) = 0;
  virtual void DrawCamera(const CameraView& view, const SceneLighting& lighting,
                          const std::vector<int>& visible, Renderer::Impl& r) = 0;
  virtual void EndScene() = 0;
  virtual void DrawOverlay(std::span<const Draw2DCommand> cmds, Renderer::Impl& r) = 0;
  virtual void Present() = 0;
  // True when frames go straight into the window: what was shown cannot be read back after
  // the swap, so reading it means drawing it again with capture on (into a readable target).
  virtual bool DrawsToWindow() const = 0;
  virtual void SetCapture(bool on) = 0;
  // When the window first showed something; none for offscreen surfaces.
  virtual std::optional<std::chrono::steady_clock::time_point> FirstPresented() const = 0;
  virtual bool ReadPixels(PixelImage& out) = 0;
  virtual void Finish() = 0;
};

}  // namespace tw
