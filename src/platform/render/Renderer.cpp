// The renderer service: registration, the frame (effects, visibility, invisibility notices,
// drawing through the GL back-end when there is one) and the screen settings.
#include "platform/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/internal/GlBackend.h"

namespace tw {

// Keeps the lists of drawn components and cameras and turns them into one frame at a time.
// InstallRenderer builds the service, hooks it into the World's render stage and adds the
// components already enabled. RenderFrame then advances the effects, culls and draws per camera,
// and last notifies objects that dropped out of view; without a GL back-end a shorter path tests
// only the watched renderers. The entries of a frame share their indices with the renderables
// list, so that list must not change between DrawFrame and SendInvisibility.
const QualitySettings& QualityLevelSettings(int level) {
  // Each step up buys resolution, then distance, shadows and edge smoothing. On the software
  // rasteriser (two threads, 1280x720, the road benchmark) Low and Medium run well above 60 fps,
  // High (shadows) near 50 and Ultra (4x MSAA) near 15; on any GPU all four are cheap.
  static const QualitySettings table[kQualityLevelCount] = {
      {"Low", 0.75f, 0, false, 0, 250.0f, 0.02f},
      {"Medium", 1.0f, 0, false, 0, 400.0f, 0.02f},
      {"High", 1.0f, 0, true, 1024, 600.0f, 0.001f},
      {"Ultra", 1.0f, 4, true, 2048, 1000.0f, 0.001f},
  };
  return table[Clamp(level, 0, kQualityLevelCount - 1)];
}

Color PixelImage::At(int x, int y) const {
  // Coordinates outside the image read as opaque black instead of reaching past the pixel array.
  if (x < 0 || y < 0 || x >= width || y >= height) return Color(0, 0, 0, 1);
  const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Renderer::~Renderer() {
  // Components outliving the service (they normally go first) must not call back into it.
  for (Renderable* r : impl_->renderables) r->renderer_ = nullptr;
  for (Camera* c : impl_->cameras) c->renderer_ = nullptr;
  // The back-end is released here, while the lists, the text engine and the overlay in impl_ still
  // exist.
  impl_->gl.reset();
}

RenderBackend Renderer::backend() const { return impl_->options.backend; }
bool Renderer::takesOverlay() const {
  // A headless renderer takes overlay commands only when the options ask for them to be recorded.
  return impl_->options.backend != RenderBackend::Null || impl_->options.recordOverlay;
}

std::string Renderer::deviceDescription() const {
  return impl_->gl ? impl_->gl->Description() : "null";
}

Vec2 Renderer::Impl::SurfaceSize() const { return gl ? gl->SurfaceSize() : nullSize; }
Vec2 Renderer::screenSize() const { return impl_->SurfaceSize(); }
Vec2 Renderer::displayResolution() const {
  return impl_->gl ? impl_->gl->DisplayResolution() : impl_->nullSize;
}

void Renderer::SetResolution(int w, int h, bool fs) {
  // Sizes below one are raised to one, so the surface never gets a zero or negative side from
  // here.
  w = std::max(1, w);
  h = std::max(1, h);
  impl_->fullscreen = fs;
  if (impl_->gl)
    impl_->gl->SetResolution(w, h, fs);
  else
    impl_->nullSize = Vec2(w, h);
}

void Renderer::SetFullscreen(bool on) {
  impl_->fullscreen = on;
  if (impl_->gl) impl_->gl->SetFullscreen(on);
}

bool Renderer::fullscreen() const {
  return impl_->gl ? impl_->gl->IsFullscreen() : impl_->fullscreen;
}

bool Renderer::ToggleFullscreen() {
  SetFullscreen(!fullscreen());
  // Asks again instead of returning the wanted value: with a back-end the answer is the state it
  // reports after the switch.
  return fullscreen();
}

void Renderer::SetSleepTimeout(int seconds) {
  impl_->sleepTimeout = seconds;
  // The value is remembered in every case, but the screen saver is touched only when there is a
  // window; usedEgl means the back-end has none.
  if (impl_->options.backend == RenderBackend::Null || impl_->usedEgl) return;
  if (seconds == kSleepNever)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int Renderer::sleepTimeout() const { return impl_->sleepTimeout; }

void Renderer::SetQualityLevel(int level) {
  int clamped = Clamp(level, 0, kQualityLevelCount - 1);
  if (clamped != level)
    Log::Info("render: quality level {} is out of range, using {}", level, clamped);
  impl_->quality = clamped;
}

int Renderer::qualityLevel() const { return impl_->quality; }

Draw2D& Renderer::draw2D() { return impl_->overlay; }

std::span<const Draw2DCommand> Renderer::lastOverlay() const {
  // The count is kept apart from the vector because only the first lastOverlayCount elements
  // belong to the last frame.
  return {impl_->lastOverlay.data(), impl_->lastOverlayCount};
}

const FrameStats& Renderer::stats() const { return impl_->stats; }

void Renderer::Finish() {
  if (impl_->gl) impl_->gl->Finish();
}

void Renderer::RenderFrame() { impl_->RenderFrame(); }

std::optional<std::chrono::steady_clock::time_point> Renderer::firstPresented() const {
  return impl_->gl ? impl_->gl->FirstPresented() : std::nullopt;
}

bool Renderer::ReadPixels(PixelImage& out) const { return impl_->ReadPixels(out); }

bool Renderer::Screenshot(const std::string& path) {
  PixelImage img;
  if (!ReadPixels(img)) {
    Log::Error("screenshot {}: not taken: the headless renderer draws no image", path);
    return false;
  }
  std::string error;
  if (!WritePng(path, img.width, img.height, img.rgba.data(), &error)) {
    Log::Error("screenshot {}", error);
    return false;
  }
  Log::Info("screenshot saved: {}", path);
  return true;
}

void Renderer::Add(Renderable* r) {
  // A component already held by a renderer is left alone, so adding twice cannot give it two
  // slots.
  if (!r || r->renderer_) return;
  r->renderer_ = this;
  r->slot_ = static_cast<int>(impl_->renderables.size());
  // A newcomer counts as unseen, so it sends no invisibility notice before a camera has seen it
  // once.
  r->visible_ = false;
  impl_->renderables.push_back(r);
  impl_->listsDirty = true;
}

void Renderer::Remove(Renderable* r) {
  if (!r || r->renderer_ != this) return;
  auto& list = impl_->renderables;
  const int slot = r->slot_;
  if (slot >= 0 && slot < static_cast<int>(list.size()) && list[slot] == r) {
    // Removal takes constant time by moving the last element into the gap: taking B out of A, B,
    // C, D leaves A, D, C, and D's slot becomes 1. When r is itself the last element, it is
    // written onto itself and then popped.
    list[slot] = list.back();
    list[slot]->slot_ = slot;
    list.pop_back();
  }
  r->renderer_ = nullptr;
  r->slot_ = -1;
  // The derived lists hold raw pointers to renderables, so they must be rebuilt before they are
  // next walked.
  impl_->listsDirty = true;
}

void Renderer::Add(Camera* c) {
  if (!c || c->renderer_) return;
  c->renderer_ = this;
  impl_->cameras.push_back(c);
}

void Renderer::Remove(Camera* c) {
  if (!c || c->renderer_ != this) return;
  // Unlike renderables, cameras are erased in order: SortCameras is stable, so cameras of equal
  // depth draw in the order they joined.
  std::erase(impl_->cameras, c);
  c->renderer_ = nullptr;
}

size_t Renderer::renderableCount() const { return impl_->renderables.size(); }

// ---------------------------------------------------------------------------------------------

SceneLighting Renderer::Impl::GatherLighting() const {
  SceneLighting s;
  // Lighting comes from a single light, the one the World's search returns; others in the scene
  // have no effect here.
  if (const Light* l = world->FindObjectOfType<Light>()) {
    s.hasLight = true;
    s.lightDirection = glm::normalize(l->gameObject()->transform().forward());
    // Intensity is folded into the colour, so components may exceed 1: 0.8 at intensity 2 gives
    // 1.6.
    s.lightColor = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity,
                    1};
    s.lightShadows = l->shadows;
  }
  if (const RenderSettings* rs = world->FindObjectOfType<RenderSettings>()) {
    s.hasSettings = true;
    s.ambient = rs->ambientLight;
    // Zero is reserved for no fog, so the enum's values are shifted up by one: a mode numbered 0
    // is passed on as 1.
    s.fogMode = rs->fog ? static_cast<int>(rs->fogMode) + 1 : 0;
    s.fogColor = rs->fogColor;
    s.fogStart = rs->fogStartDistance;
    s.fogEnd = rs->fogEndDistance;
    s.fogDensity = rs->fogDensity;
    s.skyTop = rs->skyTopColor;
    s.skyHorizon = rs->skyHorizonColor;
    s.skyGround = rs->skyGroundColor;
  }
  return s;
}

CameraView Renderer::Impl::MakeView(const Camera& c) const {
  CameraView v;
  v.camera = &c;
  v.view = c.ViewMatrix();
  v.projection = c.ProjectionMatrix();
  // Matrices act on column vectors, so the view applies first and the projection second.
  v.viewProjection = v.projection * v.view;
  const Transform& t = c.gameObject()->transform();
  v.position = t.position();
  v.forward = t.forward();
  v.right = t.right();
  v.up = t.up();
  v.viewport = c.pixelRect();
  v.nearPlane = c.nearClipPlane;
  v.farPlane = c.farClipPlane;
  return v;
}

void Renderer::Impl::LayoutText(TextMesh& t) {
  const float h = t.lineHeight();
  // The reset count is part of the cache key because the stored glyphs hold atlas coordinates.
  // When the atlas has been reset since the last layout, the text is laid out again even if
  // nothing else changed.
  const unsigned atlas = text ? text->resetCount() : 0;
  if (t.laidText_ == t.text && t.laidHeight_ == h && t.laidSpacing_ == t.lineSpacing &&
      t.laidAnchor_ == static_cast<int>(t.anchor) &&
      t.laidAlign_ == static_cast<int>(t.alignment) && t.laidBold_ == static_cast<int>(t.bold) &&
      t.laidAtlas_ == atlas)
    return;
  t.laidText_ = t.text;
  t.laidHeight_ = h;
  t.laidSpacing_ = t.lineSpacing;
  t.laidAnchor_ = static_cast<int>(t.anchor);
  t.laidAlign_ = static_cast<int>(t.alignment);
  t.laidBold_ = static_cast<int>(t.bold);
  t.glyphs_.clear();
  t.blockSize_ = Vec2(0);
  if (!text || t.text.empty()) return;
  // Laid out at the atlas size in pixels, then scaled so one line is lineHeight() tall.
  const float px = static_cast<float>(TextEngine::kBaseSize);
  std::vector<TextRun> runs{{t.text, t.color, t.bold}};
  Vec2 block;
  // The first pass, left-aligned in an empty rectangle, only measures the block. The second aligns
  // the lines within that measured width, which centred and right-aligned text needs to know
  // beforehand.
  text->Layout(runs, px, Rect{0, 0, 0, 0}, TextAlign::Left, TextVAlign::Top, false, t.lineSpacing,
               placed, &block);
  text->Layout(runs, px, Rect{0, 0, block.x, block.y}, t.alignment, TextVAlign::Top, false,
               t.lineSpacing, placed, &block);
  // Read again after the layout, so a reset that happens while laying out is not taken for a new
  // one next frame.
  t.laidAtlas_ = text->resetCount();
  // Scale from atlas pixels to scene units: with an engine line of 40 pixels and h of 2, s is
  // 0.05. The lower limit keeps the division defined.
  const float s = h / std::max(1e-6f, text->lineHeight() * (px / TextEngine::kBaseSize));
  const int a = static_cast<int>(t.anchor);
  // Anchors are numbered by rows of three, from the top left. Anchor 5 gives ax 1 and ay 0.5; for
  // a block 4 wide and 2 high that puts the top-left corner at (-4, 1), so the origin sits in the
  // middle of the right edge.
  const float ax = (a % 3) * 0.5f, ay = (a / 3) * 0.5f;
  const float w = block.x * s, bh = block.y * s;
  t.blockSize_ = Vec2(w, bh);
  const float ox = -ax * w, oy = ay * bh;  // local position of the block's top-left corner
  for (const TextEngine::Placed& g : placed) {
    // Eight floats per glyph: two opposite corners, then the atlas rectangle. Layout y grows
    // downwards and local y upwards, hence the subtraction.
    t.glyphs_.insert(t.glyphs_.end(),
                     {ox + g.quad.x * s, oy - g.quad.y * s, ox + (g.quad.x + g.quad.w) * s,
                      oy - (g.quad.y + g.quad.h) * s, g.uv.x, g.uv.y, g.uv.z, g.uv.w});
  }
}

void Renderer::Impl::Simulate() {
  // Effects advance once per World frame, however often the frame is drawn.
  const long frame = world->time().frameCount;
  // A second draw within the same World frame stops here; otherwise trails and particles would run
  // faster than the game.
  if (frame == simulatedFrame) return;
  simulatedFrame = frame;
  const double now = world->time().time;
  const float dt = world->time().deltaTime;
  RebuildLists();
  for (Renderable* r : effects) {
    if (r->kind() == RenderableKind::Trail)
      static_cast<TrailRenderer*>(r)->Simulate(now);
    else if (r->kind() == RenderableKind::Particles)
      static_cast<ParticleSystem*>(r)->Simulate(dt);
  }
}

void Renderer::Impl::RebuildLists() {
  if (!listsDirty) return;
  // Cleared only here; adding or removing a renderable sets it again, so frames without such
  // changes reuse both lists.
  listsDirty = false;
  effects.clear();
  watched.clear();
  for (Renderable* r : renderables) {
    if (r->kind() == RenderableKind::Trail || r->kind() == RenderableKind::Particles) effects.push_back(r);
    if (r->ListensForInvisibility()) watched.push_back(r);
  }
}

void Renderer::Impl::SortCameras() {
  sortedCameras.clear();
  for (Camera* c : cameras)
    if (c->isActiveAndEnabled()) sortedCameras.push_back(c);
  // Insertion sort: stable, in place (no per-frame buffer) and there are only a few cameras.
  for (size_t i = 1; i < sortedCameras.size(); ++i)
    for (size_t j = i; j > 0 && sortedCameras[j]->depth < sortedCameras[j - 1]->depth; --j)
      std::swap(sortedCameras[j], sortedCameras[j - 1]);
}

Frustum Renderer::Impl::CullFrustum(const Camera& cam, const CameraView& view, const QualitySettings& q) const {
  Mat4 cullProj = view.projection;
  // Only perspective cameras are cut short: a far plane of 1000 at Medium culls at 400. The
  // projection used for drawing is left as it is.
  if (!cam.orthographic && cam.farClipPlane > q.drawDistance) {
    // The near plane is kept above zero and the far plane beyond it, since a perspective matrix
    // divides by their difference.
    float n = std::max(1e-4f, cam.nearClipPlane);
    cullProj = glm::perspectiveLH_NO(Clamp(cam.fieldOfView, 0.01f, 179.0f) * kDeg2Rad, cam.aspect(), n,
                                     std::max(n + 1e-3f, q.drawDistance));
  }
  return Frustum(cullProj * view.view);
}

// Without a GPU the only use of culling is the invisibility notice, so only the renderers whose
// objects listen for it are tested; the others keep their state. (A listener added to an object
// after its renderer joined is seen once renderers next come or go.)
void Renderer::Impl::HeadlessFrame() {
  stats = FrameStats{};
  overlay.SetSurfaceSize(SurfaceSize());
  Simulate();
  SortCameras();
  const QualitySettings& q = QualityLevelSettings(quality);
  becameInvisible.clear();
  for (Renderable* r : watched) {
    Bounds b;
    bool seen = false;
    if (r->isActiveAndEnabled() && r->WorldBounds(b)) {
      const int layer = r->gameObject()->layer();
      for (Camera* cam : sortedCameras) {
        // A cleared mask bit hides the layer from this camera: a mask of 5 has bits 0 and 2, so
        // layer 1 is skipped. Layers outside 0..31 have no bit and pass, which also avoids an
        // invalid shift.
        if (layer >= 0 && layer < 32 && !((cam->cullingMask >> layer) & 1)) continue;
        CameraView view = MakeView(*cam);
        if (view.viewport.w <= 0 || view.viewport.h <= 0) continue;
        if (CullFrustum(*cam, view, q).Intersects(b)) {
          seen = true;
          // One camera that sees it settles the question, so the remaining ones are not tested.
          break;
        }
      }
    }
    // Only the step from seen to unseen earns a notice. An inactive renderer, or one with no
    // bounds, counts as unseen.
    if (r->visible_ && !seen) becameInvisible.emplace_back(r->gameObject());
    r->visible_ = seen;
    stats.objectsDrawn += seen;
  }
  stats.cameras = static_cast<int>(sortedCameras.size());
  // Counted before SwapInto hands the commands over to the record of the last frame.
  stats.overlayCommands = static_cast<int>(overlay.commands().size());
  overlay.SwapInto(lastOverlay, lastOverlayCount);
  NotifyBecameInvisible();
}

void Renderer::Impl::RenderFrame() {
  if (!gl) {
    HeadlessFrame();
    return;
  }
  stats = FrameStats{};
  overlay.SetSurfaceSize(SurfaceSize());
  // Effects advance before drawing, so the bounds used for culling match the particles and trails
  // that are drawn.
  Simulate();
  DrawFrame(overlay.commands());
  gl->Present();
  stats.overlayCommands = static_cast<int>(overlay.commands().size());
  overlay.SwapInto(lastOverlay, lastOverlayCount);
  // Comes last because the hooks it runs may change the renderables list, which until then must
  // match entries index by index.
  SendInvisibility();
}

void Renderer::Impl::DrawFrame(std::span<const Draw2DCommand> overlayCommands) {
  entries.resize(renderables.size());
  for (size_t i = 0; i < renderables.size(); ++i) {
    Renderable* r = renderables[i];
    Entry& e = entries[i];
    e.seen = false;
    // Layout comes before WorldBounds, so that the block size belongs to the current text.
    if (r->kind() == RenderableKind::Text) LayoutText(*static_cast<TextMesh*>(r));
    e.hasBounds = r->isActiveAndEnabled() && r->WorldBounds(e.bounds);
    // Computed once per frame here and shared by every camera that sees the mesh.
    if (e.hasBounds && r->kind() == RenderableKind::Mesh)
      e.world = r->gameObject()->transform().localToWorldMatrix();
  }

  SortCameras();

  const QualitySettings& q = QualityLevelSettings(quality);
  const SceneLighting lighting = GatherLighting();
  // A first camera that draws the sky over the whole surface leaves no pixel of the colour
  // clear showing (a software rasteriser pays for every cleared pixel).
  bool skyCovers = false;
  if (!sortedCameras.empty() && lighting.hasSettings &&
      sortedCameras.front()->clearFlags == CameraClear::Sky) {
    const Rect vp = sortedCameras.front()->pixelRect();
    const Vec2 size = SurfaceSize();
    // A full 1280x720 viewport on a surface of that size covers it; a left half, 640 wide, does
    // not, and the colour clear stays on.
    skyCovers = vp.x <= 0 && vp.y <= 0 && vp.x + vp.w >= size.x && vp.y + vp.h >= size.y;
  }
  gl->BeginFrame(q, !skyCovers);
  for (Camera* cam : sortedCameras) {
    CameraView view = MakeView(*cam);
    if (view.viewport.w <= 0 || view.viewport.h <= 0) continue;
    ++stats.cameras;
    // Culling stops at the draw distance of the quality level as well as at the far plane.
    const Frustum frustum = CullFrustum(*cam, view, q);
    visible.clear();
    for (size_t i = 0; i < renderables.size(); ++i) {
      Entry& e = entries[i];
      // Inactive renderers and those with nothing to draw keep seen at false, so SendInvisibility
      // treats them as out of view.
      if (!e.hasBounds) continue;
      const int layer = renderables[i]->gameObject()->layer();
      if (layer >= 0 && layer < 32 && !((cam->cullingMask >> layer) & 1)) continue;
      if (!frustum.Intersects(e.bounds)) continue;
      // Set by whichever camera sees it and not cleared by later ones. The visible list, by
      // contrast, is rebuilt for each camera.
      e.seen = true;
      visible.push_back(static_cast<int>(i));
    }
    // Counts draws per camera: an object seen by two cameras adds two.
    stats.objectsDrawn += static_cast<int>(visible.size());
    gl->DrawCamera(view, lighting, visible, *this);
  }
  gl->EndScene();
  // Drawn after the scene has ended, so the overlay lies on top of what all the cameras drew.
  gl->DrawOverlay(overlayCommands, *this);
}

bool Renderer::Impl::ReadPixels(PixelImage& out) {
  if (!gl) return false;
  // A back-end that does not draw to a window still has the frame, so it is read directly.
  if (!gl->DrawsToWindow()) return gl->ReadPixels(out);
  // The window's frame is gone once shown: the same frame (effects are not advanced twice in
  // one World frame) is drawn again into a readable target, the overlay from its record.
  // Visibility notices are not sent again: the next frame compares with the shown one.
  const FrameStats kept = stats;
  gl->SetCapture(true);
  DrawFrame({lastOverlay.data(), lastOverlayCount});
  const bool ok = gl->ReadPixels(out);
  gl->SetCapture(false);
  // DrawFrame adds to the counters without resetting them, so the values of the shown frame are
  // put back.
  stats = kept;
  return ok;
}

void Renderer::Impl::SendInvisibility() {
  becameInvisible.clear();
  for (size_t i = 0; i < renderables.size(); ++i) {
    Renderable* r = renderables[i];
    const bool now = entries[i].seen;
    if (r->visible_ && !now) becameInvisible.emplace_back(r->gameObject());
    // Updated for every renderable before a single hook runs, so a hook that asks isVisible gets
    // this frame's answer.
    r->visible_ = now;
  }
  NotifyBecameInvisible();
}

void Renderer::Impl::NotifyBecameInvisible() {
  // Hooks run after the bookkeeping: they may destroy objects or add renderers.
  for (size_t k = 0; k < becameInvisible.size(); ++k) {
    GameObject* g = becameInvisible[k].get();
    // An earlier hook in this loop may have destroyed or deactivated the object, so both are
    // checked just before use.
    if (!g || !g->activeInHierarchy()) continue;
    notify.clear();
    // The components are copied as references first: a hook may add or remove some, which would
    // upset a walk over the live list. One destroyed meanwhile yields null and is skipped.
    for (auto& c : g->components()) notify.emplace_back(c.get());
    for (auto& ref : notify)
      if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->OnBecameInvisible();
  }
}

// ---------------------------------------------------------------------------------------------

Renderer* InstallRenderer(World& world, const RenderOptions& options, std::string* error) {
  auto impl = std::make_unique<Renderer::Impl>();
  impl->world = &world;
  impl->options = options;
  // Clamped as in SetResolution, before the null size and the back-end take their values from it.
  impl->options.width = std::max(1, options.width);
  impl->options.height = std::max(1, options.height);
  impl->quality = Clamp(options.qualityLevel, 0, kQualityLevelCount - 1);
  impl->fullscreen = options.fullscreen;
  impl->nullSize = Vec2(impl->options.width, impl->options.height);
  impl->text = std::make_unique<TextEngine>();
  impl->overlay.SetTextEngine(impl->text.get());
  impl->overlay.SetSurfaceSize(impl->nullSize);
  if (options.backend != RenderBackend::Null) {
    std::string why;
    impl->gl = GlBackend::Create(impl->options, &why);
    if (!impl->gl) {
      if (error) *error = why;
      // Returns before the World is touched, so after a failure a renderer installed earlier stays
      // in service.
      return nullptr;
    }
    impl->usedEgl = impl->gl->window() == nullptr;
  }
  // Asked before SetService, after which the answer would always be yes. Without the test each
  // reinstall would add another handler and draw the frame once more.
  const bool hadRenderer = world.service<Renderer>() != nullptr;
  auto shared = std::shared_ptr<Renderer>(new Renderer(std::move(impl)));
  Renderer* r = world.SetService<Renderer>(shared);
  // One handler per World draws whichever renderer is installed at the time.
  if (!hadRenderer)
    world.AddStageHandler(Stage::Render, [&world] {
      // Looks the service up on every call instead of capturing r, which would dangle once the
      // renderer is replaced or removed.
      if (Renderer* live = world.service<Renderer>()) live->RenderFrame();
    });
  // Components enabled before the renderer existed join now.
  for (Component* c : world.liveComponents()) {
    // Add refuses a component that still points to another renderer; those of a replaced one are
    // free once its destructor has run.
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* rr = dynamic_cast<Renderable*>(c))
      r->Add(rr);
    else if (auto* cam = dynamic_cast<Camera*>(c))
      r->Add(cam);
  }
  return r;
}

}  // namespace tw
