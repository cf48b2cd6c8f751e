// The renderer service of a World: the window (or offscreen surface, or nothing at all when
// headless), the frame drawing at Stage::Render (every camera in depth order, then the 2D
// overlay queued through draw2D()), quality levels, screenshots and the screen settings.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Draw2DRecorder.h"

namespace tw {

class World;
class Renderable;
class Camera;

enum class RenderBackend {
  Window,     // an SDL window with an OpenGL 3.3 core context
  Offscreen,  // the same drawing into an invisible surface (no display needed)
  Null,       // no GPU at all: components keep their state, visibility is still computed
};

// How an offscreen surface is made: SDL's offscreen video driver, or EGL without any surface.
enum class OffscreenPath { Auto, Sdl, Egl };

struct RenderOptions {
  RenderBackend backend = RenderBackend::Window;
  int width = 1280;  // pixels of the window or surface
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;  // windowed only
  int qualityLevel = 2;
  std::string title = "Torqway";
  // What a new window shows from the moment it exists until the first frame is drawn.
  Color startColor{0.12f, 0.15f, 0.26f, 1};
  OffscreenPath offscreenPath = OffscreenPath::Auto;
  // Null back-end: record the 2D overlay each frame (for inspection). Headless runs that never
  // look at it turn this off and the UI skips building it.
  bool recordOverlay = true;
};

// What a quality level costs and buys.
struct QualitySettings {
  const char* name;
  float renderScale;   // 3D resolution relative to the surface
  int msaaSamples;     // 0: none
  bool shadows;        // directional shadow map
  int shadowMapSize;   // texels per side
  float drawDistance;  // scene units beyond which nothing is drawn (cameras' far plane caps it too)
  // Highlights whose brightest point adds less than this share of the light are left out
  // (so matte surfaces skip the per-pixel highlight work).
  float highlightFloor;
};
// Levels 0 Low, 1 Medium, 2 High, 3 Ultra.
inline constexpr int kQualityLevelCount = 4;
const QualitySettings& QualityLevelSettings(int level);

// Counters of the last rendered frame.
struct FrameStats {
  int cameras = 0;
  int drawCalls = 0;
  int objectsDrawn = 0;  // renderables that passed culling, over all cameras
  long triangles = 0;
  int overlayCommands = 0;
};

// RGBA8 pixels, top row first.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Color At(int x, int y) const;  // 0..1 per channel; black outside
};

inline constexpr int kSleepNever = -1;          // the screen never sleeps while the game runs
inline constexpr int kSleepSystemSetting = -2;  // the system's own time-out applies

class Renderer {
 public:
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  RenderBackend backend() const;
  // Whether 2D overlay commands are drawn or recorded (false: the UI need not build them).
  bool takesOverlay() const;
  // The GL version and renderer, or "null".
  std::string deviceDescription() const;

  // ---- screen
  // Pixel size of the surface drawn on (the window's drawable, or the offscreen size).
  Vec2 screenSize() const;
  int screenWidth() const { return static_cast<int>(screenSize().x); }
  int screenHeight() const { return static_cast<int>(screenSize().y); }
  // The display's current mode in pixels (the surface size offscreen and headless).
  Vec2 displayResolution() const;
  // Resizes the window (or surface) and switches full screen; sizes below 1 are clamped to 1.
  void SetResolution(int width, int height, bool fullscreen);
  void SetFullscreen(bool on);
  bool fullscreen() const;
  // Full screen on/off (the F11 key). Returns the new state.
  bool ToggleFullscreen();
  // Seconds before the screen may sleep, or kSleepNever / kSleepSystemSetting. The desktop only
  // knows "never" (screen saver off) and "system" (on); a positive time-out is stored and
  // means "system" here.
  void SetSleepTimeout(int seconds);
  int sleepTimeout() const;

  // ---- quality
  // Clamps to 0..3; the new costs apply from the next frame.
  void SetQualityLevel(int level);
  int qualityLevel() const;

  // ---- frame
  // The 2D overlay queue of the current frame; drawn after every camera and then cleared.
  Draw2D& draw2D();
  // The overlay commands drawn in the last frame (the headless back-end keeps them too).
  std::span<const Draw2DCommand> lastOverlay() const;
  // Draws one frame now (what the Stage::Render handler calls). Runs trails and particles,
  // decides visibility and sends OnBecameInvisible, then draws when there is a GPU.
  void RenderFrame();
  const FrameStats& stats() const;
  // Waits for the GPU to finish (timing).
  void Finish();
  // When the window first showed something (its start colour, put up as soon as it exists);
  // none offscreen and headless.
  std::optional<std::chrono::steady_clock::time_point> firstPresented() const;

  // ---- output
  // Writes the last drawn frame as a PNG. False (and one log line) when there is nothing to
  // write (headless) or the file cannot be written.
  bool Screenshot(const std::string& path);
  // Copies the last drawn frame; false when headless.
  bool ReadPixels(PixelImage& out) const;

  // ---- registration (components call these from their enable and disable hooks)
  void Add(Renderable* r);
  void Remove(Renderable* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  size_t renderableCount() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend Renderer* InstallRenderer(World&, const RenderOptions&, std::string*);
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Creates the World's renderer service and its Stage::Render handler. The Window and Offscreen
// back-ends initialise SDL's video (see internal/SdlWindow.h for who owns SDL). On failure
// returns null, installs nothing and sets `error` to one line.
Renderer* InstallRenderer(World& world, const RenderOptions& options, std::string* error = nullptr);

}  // namespace tw
