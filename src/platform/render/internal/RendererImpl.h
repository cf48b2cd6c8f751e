// The renderer's shared state: registered components, per-frame scratch, the overlay queue,
// the text engine and (when there is a GPU) the GL back-end. Used by the module's .cpp files only.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Bounds.h"
#include "platform/render/Draw2DRecorder.h"
#include "platform/render/Renderer.h"
#include "platform/render/internal/TextEngine.h"

namespace tw {

class GameObject;
class GlBackend;
class Light;
class RenderSettings;
class TextMesh;

// One camera's view for a frame.
struct CameraView {
  const Camera* camera = nullptr;
  Mat4 view{1}, projection{1}, viewProjection{1};
  Vec3 position{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
  Rect viewport;  // pixels of the surface, top-left origin
  float nearPlane = 0.3f, farPlane = 1000;
};

// Light, ambient, fog and sky of the frame.
struct SceneLighting {
  bool hasLight = false;
  Vec3 lightDirection{0, -1, 0};      // the way the light travels
  Color lightColor = Color::White();  // colour times intensity
  bool lightShadows = false;
  Color ambient{0.4f, 0.4f, 0.45f, 1};
  int fogMode = 0;  // 0 none, 1 linear, 2 exp, 3 exp2
  Color fogColor;
  float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;
  Color skyTop{0.25f, 0.45f, 0.80f, 1}, skyHorizon{0.70f, 0.80f, 0.92f, 1},
      skyGround{0.35f, 0.35f, 0.38f, 1};
  bool hasSettings = false;
};

struct Renderer::Impl {
  World* world = nullptr;
  RenderOptions options;
  int quality = 2;
  int sleepTimeout = kSleepSystemSetting;
  bool fullscreen = false;
  Vec2 nullSize{1280, 720};
  bool usedEgl = false;  // no SDL behind the surface

  std::unique_ptr<TextEngine> text;
  Draw2DRecorder overlay{nullptr, {1280, 720}};
  std::vector<Draw2DCommand> lastOverlay;
  size_t lastOverlayCount = 0;

  std::vector<Renderable*> renderables;
  // Rebuilt when renderables come or go: the trails and particles (simulated every frame),
  // and, without a GPU, the renderers whose objects listen for becoming invisible.
  std::vector<Renderable*> effects, watched;
  bool listsDirty = true;
  std::vector<Camera*> cameras;
  FrameStats stats;
  std::unique_ptr<GlBackend> gl;

  // Per-frame data, parallel to `renderables`.
  struct Entry {
    Bounds bounds;
    Mat4 world{1};
    bool hasBounds = false;
    bool seen = false;
  };
  std::vector<Entry> entries;
  std::vector<Camera*> sortedCameras;
  std::vector<int> visible;
  std::vector<Ref<GameObject>> becameInvisible;
  std::vector<Ref<Component>> notify;
  std::vector<TextEngine::Placed> placed;
  long simulatedFrame = -1;
  double lastSimTime = 0;

  Vec2 SurfaceSize() const;
  void RenderFrame();
  // Culls and draws every camera and then the overlay (no present, no notices).
  void DrawFrame(std::span<const Draw2DCommand> overlayCommands);
  bool ReadPixels(PixelImage& out);
  void Simulate();
  void LayoutText(TextMesh& t);
  SceneLighting GatherLighting() const;
  CameraView MakeView(const Camera& c) const;
  void SendInvisibility();
  void RebuildLists();
  void HeadlessFrame();
  // The frustum a camera culls with: its far plane capped by the quality's draw distance.
  Frustum CullFrustum(const Camera& cam, const CameraView& view, const QualitySettings& q) const;
  void SortCameras();
  void NotifyBecameInvisible();
};

}  // namespace tw
