// GL back-end: context creation (SDL window, SDL offscreen driver or EGL without a surface),
// render targets for resolution scale and MSAA, presenting and reading the frame back.
#include "platform/render/internal/GlDevice.h"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <fmt/format.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/render/WindowPlacement.h"
#include "platform/render/internal/SdlWindow.h"

namespace tw {

// Brings up an OpenGL context and owns the framebuffers a frame passes through. Init picks the
// route: a window through SDL, or offscreen through SDL with EGL as the fallback. For a frame,
// BeginFrame sizes the targets with EnsureTargets and binds the one to draw in, EndScene resolves
// or scales the scene into outTarget_, and Present copies that to the window where needed and
// swaps. ReadPixels needs an output framebuffer of our own, which a window that is drawn into
// directly has only while SetCapture is on.
std::unique_ptr<GlBackend> GlBackend::Create(const RenderOptions& options, std::string* error) {
  auto d = std::make_unique<GlDevice>();
  // A device that failed partway is destroyed on return, and its destructor releases whatever Init
  // had already acquired.
  if (!d->Init(options, error)) return nullptr;
  return d;
}

namespace {

// SDL applies these to the window and context made next, so they are set before each attempt; the
// reset drops what the previous attempt asked for.
void SetGlAttributes(bool es, bool depth) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A window is drawn into directly, so it needs depth; a hidden offscreen one never is.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// Bits of depth of the window's own framebuffer (0: none, so frames go through our own).
int DefaultDepthBits() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  // An error, even one left by an earlier call, counts as no depth. That answer still works:
  // frames then go through our own framebuffer and are copied to the window.
  if (glGetError() != GL_NO_ERROR) return 0;
  return bits;
}

}  // namespace

bool GlDevice::CreateContextSdl(const RenderOptions& o, bool offscreen, std::string* error) {
  // The offscreen driver must be chosen before SDL's video starts; the hint is put back after.
  std::string savedHint;
  if (offscreen) {
    if (const char* h = SDL_GetHint(SDL_HINT_VIDEODRIVER)) savedHint = h;
    // SDL picks its driver when video starts, so with video already running the hint is left alone
    // and the running driver is used.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  std::string why;
  const bool ok = SdlAcquire(SDL_INIT_VIDEO, &why);
  if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, savedHint.empty() ? nullptr : savedHint.c_str());
  if (!ok) {
    if (error) *error = fmt::format("cannot start SDL video: {}", why);
    return false;
  }
  usesSdl_ = true;
  // With no display SDL quietly falls back to drivers that show nothing; a player asking for a
  // window must hear that instead of playing blind.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!offscreen && driver &&
      (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
    if (error)
      *error = fmt::format("no display to open a window on (SDL video driver '{}')", driver);
    // Pairs with SdlAcquire above. Clearing usesSdl_ as well keeps the destructor from releasing a
    // second time.
    SdlRelease(SDL_INIT_VIDEO);
    usesSdl_ = false;
    return false;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  // The centred position and requested size stay in force for full screen, offscreen, and when the
  // display's usable bounds cannot be read.
  WindowBox box{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                o.width, o.height};
  if (offscreen) {
    flags |= SDL_WINDOW_HIDDEN;
  } else {
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Centred in what the panels leave of the first display, and small enough to fit it.
    SDL_Rect usable;
    if (!o.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0)
      box = PlaceWindow(o.width, o.height, {usable.x, usable.y, usable.w, usable.h});
  }
  // Without a depth buffer the window still works, drawn through a framebuffer of our own.
  for (int attempt = 0; attempt < 4 && !sdlContext_; ++attempt) {
    // For a window the attempts are GL 3.3 with depth, ES 3.0 with depth, then GL and ES without.
    // Offscreen never asks for depth, so it has just two: GL, then ES.
    const bool es = attempt % 2 == 1, depth = !offscreen && attempt < 2;
    if (offscreen && attempt >= 2) break;
    SetGlAttributes(es, depth);
    window_ = SDL_CreateWindow(o.title.c_str(), box.x, box.y, box.w, box.h, flags);
    if (!window_) {
      why = SDL_GetError();
      // A window that cannot be opened ends the search; only a failed context moves on to the next
      // attempt.
      break;
    }
    sdlContext_ = SDL_GL_CreateContext(window_);
    if (sdlContext_) {
      gles_ = es;
      break;
    }
    // The message is copied before another SDL call can replace it. The window goes too, since its
    // pixel format was fixed by this attempt's attributes, and the null pointer tells the check
    // after the loop that nothing is open.
    why = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_ || !sdlContext_) {
    if (error)
      *error = fmt::format("cannot open a {} with OpenGL 3.3 or GLES 3.0: {}",
                           offscreen ? "offscreen surface" : "window", why);
    SdlRelease(SDL_INIT_VIDEO);
    usesSdl_ = false;
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(sdlContext_));
  sdlOffscreen_ = offscreen;
  if (!offscreen) {
    // With 16 bits or more the scene can be drawn straight into the window. With less,
    // EnsureTargets builds an output framebuffer and Present copies it over.
    windowDirect_ = DefaultDepthBits() >= 16;
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    // Something on screen at once: compiling the shaders and loading the game take a while.
    glClearColor(o.startColor.r, o.startColor.g, o.startColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    firstPresented_ = std::chrono::steady_clock::now();
  }
  fullscreen_ = !offscreen && o.fullscreen;
  return true;
}

// Makes a context that is current without any surface, so it has no default framebuffer and
// drawing needs framebuffer objects. Returns false with the display terminated if neither GL nor
// ES works, which leaves nothing for the destructor to undo.
bool GlDevice::CreateContextEgl(const RenderOptions&, std::string* error) {
  auto fail = [&](const char* what) {
    if (error)
      *error =
          fmt::format("cannot make an EGL surfaceless context: {} (0x{:x})", what, eglGetError());
    return false;
  };
  EGLDisplay dpy = EGL_NO_DISPLAY;
  // Asking EGL_NO_DISPLAY lists the client extensions, the only ones that can be queried before a
  // display exists.
  if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) return fail("no surfaceless platform");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) return fail("eglInitialize failed");
  eglDisplay_ = dpy;
  for (bool es : {false, true}) {
    // eglCreateContext makes a context for whichever API is bound, so the binding comes first.
    // Desktop GL is tried before ES, and a failure at one step moves on to the other.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) continue;
    // Surface type defaults to "window", which a surfaceless display has none of.
    const EGLint cfgAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig cfg = nullptr;
    EGLint n = 0;
    // Finding no matching config is not final: where the driver allows contexts without one, the
    // attempt goes on with EGL_NO_CONFIG_KHR.
    if (!eglChooseConfig(dpy, cfgAttribs, &cfg, 1, &n) || n < 1) {
      if (!epoxy_has_egl_extension(dpy, "EGL_KHR_no_config_context")) continue;
      cfg = EGL_NO_CONFIG_KHR;
    }
    const EGLint glAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                3,
                                EGL_CONTEXT_MINOR_VERSION,
                                3,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                EGL_NONE};
    const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, cfg, EGL_NO_CONTEXT, es ? esAttribs : glAttribs);
    if (ctx == EGL_NO_CONTEXT) continue;
    // A context can be created and still refuse to be current without a surface; it is destroyed
    // before the next API is tried.
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
      eglDestroyContext(dpy, ctx);
      continue;
    }
    eglContext_ = ctx;
    gles_ = es;
    return true;
  }
  eglTerminate(dpy);
  eglDisplay_ = nullptr;
  return fail("no OpenGL 3.3 or GLES 3.0 context");
}

// Reads words separated by spaces: "pixels skip=sky,fog" turns on pixel counting and sets the kSky
// and kFog bits in skip. With the variable unset the defaults stand. Unknown words and part names
// are logged and otherwise ignored, and empty ones from doubled spaces or commas are passed over
// silently.
GlProfile GlProfile::FromEnvironment() {
  GlProfile p;
  const char* env = std::getenv("TW_RENDER_PROFILE");
  if (!env) return p;
  static const std::pair<const char*, Part> parts[] = {
      {"opaque", kOpaque},     {"sky", kSky},         {"transparent", kTransparent},
      {"effects", kEffects},   {"overlay", kOverlay}, {"shadows", kShadows},
      {"highlight", kHighlight}, {"fog", kFog}};
  std::string text(env);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (word == "pixels") {
      p.pixels = true;
    } else if (word.rfind("skip=", 0) == 0) {
      // Starts past the five characters of "skip=". In "skip=sky,fog" the comma is at 8, giving
      // "sky" from 5 and then "fog" from 9; the next start, 13, is past the length of 12 and ends
      // the loop.
      for (size_t a = 5; a <= word.size();) {
        size_t b = word.find(',', a);
        if (b == std::string::npos) b = word.size();
        const std::string name = word.substr(a, b - a);
        bool known = false;
        for (const auto& [n, part] : parts)
          if (name == n) {
            p.skip |= part;
            known = true;
          }
        if (!known && !name.empty()) Log::Error("TW_RENDER_PROFILE: no part named '{}'", name);
        a = b + 1;
      }
    } else if (!word.empty()) {
      Log::Error("TW_RENDER_PROFILE: '{}' is neither skip=PARTS nor pixels", word);
    }
    at = end + 1;
  }
  return p;
}

// Adds up 300 frames, logs the averages and starts again from zero. Dividing summed pixels by
// summed screen area already gives a figure per frame: 45,000 pixels written over 300 frames of
// 100 pixels each is 45,000 / 30,000 = 1.50 screens.
void GlProfile::EndFrame(int w, int h, const FrameStats* stats) {
  if (!pixels) return;
  screens += static_cast<double>(w) * h;
  if (stats) {
    drawCalls += stats->drawCalls;
    triangles += static_cast<double>(stats->triangles);
  }
  if (++frames < 300) return;
  // Keeps the division defined when the frames had no area.
  const double s = std::max(1.0, screens);
  Log::Info("render profile: pixels written per frame, in screens: opaque {:.2f} sky {:.2f} "
            "transparent {:.2f} effects {:.2f} overlay {:.2f} shadow map {:.2f}; per frame "
            "{:.0f} draw calls, {:.0f} triangles",
            written[0] / s, written[1] / s, written[2] / s, written[3] / s, written[4] / s,
            written[5] / s, drawCalls / frames, triangles / frames);
  for (double& v : written) v = 0;
  screens = drawCalls = triangles = 0;
  frames = 0;
}

// Needs a current context before InitResources and the queries can run, so context creation comes
// first. When InitResources fails the context is left in place for the destructor, which needs it
// to delete what was made.
bool GlDevice::Init(const RenderOptions& o, std::string* error) {
  profile_ = GlProfile::FromEnvironment();
  offscreenW_ = o.width;
  offscreenH_ = o.height;
  vsync_ = o.vsync;
  std::string why;
  bool ok = false;
  if (o.backend == RenderBackend::Window) {
    ok = CreateContextSdl(o, false, &why);
  } else {
    std::string first;
    // OffscreenPath::Egl skips the SDL attempt and OffscreenPath::Sdl skips the EGL one. Otherwise
    // EGL is tried only after SDL has failed, and if both fail the message carries both reasons.
    if (o.offscreenPath != OffscreenPath::Egl) ok = CreateContextSdl(o, true, &first);
    if (!ok && o.offscreenPath != OffscreenPath::Sdl) {
      ok = CreateContextEgl(o, &why);
      if (!first.empty()) why = first + "; " + why;
    } else if (!ok) {
      why = first;
    }
  }
  if (!ok) {
    if (error) *error = "render: " + why;
    return false;
  }
  description_ = fmt::format("{} | {}{}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                             reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                             eglContext_     ? " (EGL surfaceless)"
                             : sdlOffscreen_ ? " (SDL offscreen)"
                                             : "");
  if (!InitResources(&why)) {
    if (error) *error = "render: " + why;
    return false;
  }
  if (profile_.pixels) glGenQueries(GlProfile::kCounted, profile_.queries);
  return true;
}

GlDevice::~GlDevice() {
  // GL objects can be deleted only while their context is current, so this part is skipped when
  // there is none. The context, the window and SDL's video then go in that order, each depending
  // on the next.
  if (MakeCurrent()) {
    DestroyTargets();
    for (auto& [k, m] : meshes_) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    // Names still at zero, as after an early failure, are ignored by the glDelete calls.
    GLuint texs[] = {whiteTex_, dotTex_, atlasTex_, shadowTex_};
    glDeleteTextures(4, texs);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    GLuint bufs[] = {instanceVbo_, spriteVbo_};
    glDeleteBuffers(2, bufs);
    GLuint samplers[] = {repeatSampler_, clampSampler_};
    glDeleteSamplers(2, samplers);
    GLuint vaos[] = {emptyVao_, spriteVao_};
    glDeleteVertexArrays(2, vaos);
    for (GlProgram* p : {&depth_, &sky_, &sprite_, &solid_, &upscale_})
      if (p->id) glDeleteProgram(p->id);
    for (GlProgram& p : litVariants_)
      if (p.id) glDeleteProgram(p.id);
    if (profile_.pixels) glDeleteQueries(GlProfile::kCounted, profile_.queries);
  }
  if (eglContext_) {
    eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(eglDisplay_, eglContext_);
    eglTerminate(eglDisplay_);
  }
  if (sdlContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
  if (window_) SDL_DestroyWindow(window_);
  if (usesSdl_) SdlRelease(SDL_INIT_VIDEO);
}

// At most one of the two contexts exists, because EGL is tried only when SDL gave none. Asking
// what is current first avoids a needless switch, and false means there is no context or it could
// not be made current.
bool GlDevice::MakeCurrent() {
  if (eglContext_) {
    if (eglGetCurrentContext() == eglContext_) return true;
    return eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext_) == EGL_TRUE;
  }
  if (sdlContext_) {
    if (SDL_GL_GetCurrentContext() == sdlContext_) return true;
    return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(sdlContext_)) == 0;
  }
  return false;
}

// The drawable size is in pixels and can exceed the window's size on a high-DPI display. It is
// kept at 1 or more because the scene's scaling divides by it.
Vec2 GlDevice::SurfaceSize() const {
  if (window_ && !sdlOffscreen_) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
  }
  return {offscreenW_, offscreenH_};
}

// Falls back to the first display when the window's cannot be told, and to the surface size when
// offscreen or when the mode query fails.
Vec2 GlDevice::DisplayResolution() const {
  if (window_ && !sdlOffscreen_) {
    SDL_DisplayMode mode;
    int idx = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(idx < 0 ? 0 : idx, &mode) == 0) return {mode.w, mode.h};
  }
  return SurfaceSize();
}

// Full screen is left before the size is set. With fs on, w and h go unused for a window, which
// takes the desktop's size. The render targets follow at the next EnsureTargets, which notices the
// changed surface size.
void GlDevice::SetResolution(int w, int h, bool fs) {
  if (window_ && !sdlOffscreen_) {
    SetFullscreen(fs);
    if (!fs) SDL_SetWindowSize(window_, w, h);
    return;
  }
  offscreenW_ = w;
  offscreenH_ = h;
  fullscreen_ = fs;
}

void GlDevice::SetFullscreen(bool on) {
  if (window_ && !sdlOffscreen_) {
    // On failure fullscreen_ keeps its old value. Offscreen there is no window to switch, so the
    // flag alone records the request.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      Log::Error("render: cannot switch full screen {}: {}", on ? "on" : "off", SDL_GetError());
      return;
    }
  }
  fullscreen_ = on;
}

bool GlDevice::IsFullscreen() const {
  // Asks the window itself, not the stored flag. SDL_WINDOW_FULLSCREEN_DESKTOP contains the
  // SDL_WINDOW_FULLSCREEN bit, so this test covers the mode used here.
  if (window_ && !sdlOffscreen_) return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  return fullscreen_;
}

// Needs the context current; zero names are ignored. Every name and size is cleared so that
// EnsureTargets cannot mistake deleted targets for a match.
void GlDevice::DestroyTargets() {
  GLuint fbos[] = {outFbo_, sceneFbo_, resolveFbo_};
  glDeleteFramebuffers(3, fbos);
  GLuint rbs[] = {outColor_, outDepth_, sceneColor_, sceneDepth_};
  glDeleteRenderbuffers(4, rbs);
  if (scaledTex_) glDeleteTextures(1, &scaledTex_);
  outFbo_ = outColor_ = outDepth_ = sceneFbo_ = sceneColor_ = sceneDepth_ = resolveFbo_ =
      scaledTex_ = outTarget_ = 0;
  outW_ = outH_ = sceneW_ = sceneH_ = 0;
}

namespace {
GLuint MakeRenderbuffer(GLenum format, int samples, int w, int h) {
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
  return rb;
}
GLuint MakeColorTexture(int w, int h) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has just one level, and GL's default minifying filter expects mipmaps: without
  // this line it would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}
// A depth of 0 attaches none, as the resolve target wants. The new framebuffer stays bound, and an
// incomplete one is logged but still returned.
GLuint MakeFbo(GLuint color, GLuint depth, bool colorIsTexture = false) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (colorIsTexture)
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  else
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render: framebuffer incomplete (0x{:x})", glCheckFramebufferStatus(GL_FRAMEBUFFER));
  return fbo;
}
}  // namespace

// Cheap to call each frame: it returns early unless the surface size, sample count, scaled size or
// need for an output framebuffer has changed, and otherwise rebuilds everything. With no MSAA and
// full scale there is no scene framebuffer, and the scene is drawn straight into the output.
void GlDevice::EnsureTargets(const QualitySettings& q) {
  const Vec2 s = SurfaceSize();
  const int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
  const int samples = std::min(q.msaaSamples, maxSamples_);
  const float scale = Clamp(q.renderScale, 0.1f, 1.0f);
  // Adding 0.5 rounds to the nearest pixel: 1366x768 at 0.7 is 956.2 by 537.6 and becomes 956x538.
  const int sw = std::max(1, static_cast<int>(w * scale + 0.5f)),
            sh = std::max(1, static_cast<int>(h * scale + 0.5f));
  // A window's own framebuffer is not read back, so a capture gets an output framebuffer even
  // where the window could be drawn into directly.
  const bool ownOutput = !windowDirect_ || capturing_;
  if (w == outW_ && h == outH_ && samples == samples_ && sw == sceneW_ && sh == sceneH_ &&
      ownOutput == (outFbo_ != 0))
    return;
  DestroyTargets();
  outW_ = w;
  outH_ = h;
  samples_ = samples;
  scale_ = scale;
  sceneW_ = sw;
  sceneH_ = sh;
  if (ownOutput) {
    outColor_ = MakeRenderbuffer(GL_RGBA8, 0, w, h);
    outDepth_ = MakeRenderbuffer(GL_DEPTH_COMPONENT24, 0, w, h);
    outFbo_ = MakeFbo(outColor_, outDepth_);
  }
  // Zero here stands for the window's own framebuffer; later steps bind outTarget_ without caring
  // which it is.
  outTarget_ = outFbo_;
  useSceneFbo_ = samples > 0 || sw != w || sh != h;
  if (useSceneFbo_) {
    const bool scaled = sw != w || sh != h;
    sceneDepth_ = MakeRenderbuffer(GL_DEPTH_COMPONENT24, samples, sw, sh);
    // A scaled image reaches the output through a textured draw (a scaling blit measures
    // slower on software rasterisers, nearest or linear); a multisampled one is resolved at its own size first, into a
    // texture too when the output is the window (whose format may not match).
    if (samples == 0) {
      scaledTex_ = MakeColorTexture(sw, sh);
      sceneFbo_ = MakeFbo(scaledTex_, sceneDepth_, true);
    } else {
      sceneColor_ = MakeRenderbuffer(GL_RGBA8, samples, sw, sh);
      sceneFbo_ = MakeFbo(sceneColor_, sceneDepth_);
      // When neither holds, resolveFbo_ and scaledTex_ stay 0, and EndScene resolves the samples
      // directly into the output framebuffer.
      if (scaled || outTarget_ == 0) {
        scaledTex_ = MakeColorTexture(sw, sh);
        resolveFbo_ = MakeFbo(scaledTex_, 0, true);
      }
    }
  }
}

// Rebuilds at once with the last frame's quality instead of waiting for BeginFrame. For a window
// drawn into directly, switching off deletes the output framebuffer, so ReadPixels must come
// before that.
void GlDevice::SetCapture(bool on) {
  capturing_ = on;
  EnsureTargets(quality_);
}

void GlDevice::BeginFrame(const QualitySettings& q, bool clearColor) {
  MakeCurrent();
  quality_ = q;
  // Must precede the binding below, since a rebuild deletes the old framebuffers and leaves others
  // bound.
  EnsureTargets(q);
  ++frame_;
  // Drops the GPU copies of meshes and textures that no longer exist, once every 120 frames.
  if (frame_ % 120 == 0) SweepCaches();
  glBindFramebuffer(GL_FRAMEBUFFER, useSceneFbo_ ? sceneFbo_ : outTarget_);
  glViewport(0, 0, useSceneFbo_ ? sceneW_ : outW_, useSceneFbo_ ? sceneH_ : outH_);
  // glClear obeys both the scissor box and the depth mask, so state left by the last frame could
  // otherwise keep parts of the old image or depth.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  // With the sky skipped nothing would paint the background, and the previous frame would show
  // through.
  if (profile_.Skips(GlProfile::kSky)) clearColor = true;
  glClear(clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
}

void GlDevice::EndScene() {
  // The scene was drawn straight into the output, so there is nothing to move.
  if (!useSceneFbo_) return;
  glDisable(GL_SCISSOR_TEST);
  if (samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    // A multisample resolve cannot scale, so source and destination use the same scene-sized
    // rectangle; any scaling is left to the textured draw below.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_ ? resolveFbo_ : outTarget_);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, outTarget_);
  if (scaledTex_) {
    // One triangle over the output fetching each pixel's texel unfiltered: the same picture
    // as a nearest-filtered quad, but cheaper per pixel on a software rasteriser (the pass
    // costs about what the smaller image saves otherwise).
    glViewport(0, 0, outW_, outH_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(upscale_.id);
    // Scene pixels per output pixel: a scene 1440 wide in an output 1920 wide gives 0.75.
    glUniform4f(upscale_.uvST, static_cast<float>(sceneW_) / static_cast<float>(outW_),
                static_cast<float>(sceneH_) / static_cast<float>(outH_), 0, 0);
    // DrawCamera leaves a repeating sampler on unit 0, and a bound sampler overrides the texture's
    // own settings.
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaledTex_);
    // The core profile refuses to draw without a vertex array bound, even when no attribute is
    // read.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }
}

void GlDevice::Present() {
  // Comes before the early returns, so offscreen and captured frames are counted too.
  profile_.EndFrame(outW_, outH_, stats_);
  if (!window_ || sdlOffscreen_) {
    // Nothing is shown, so no buffer swap paces the frames: wait for each one, or a software
    // rasteriser queues frames (and the storage of every re-filled buffer) without bound.
    glFinish();
    return;
  }
  if (capturing_) return;  // a frame drawn again to be read, not shown
  // Reached only when the window lacks enough depth to be drawn into directly. Both sides are the
  // same size, so the copy is pixel for pixel.
  if (outTarget_ != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, outFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, outW_, outH_, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  SDL_GL_SwapWindow(window_);
}

// Fills out with four bytes per pixel, top row first. Returns false without touching out when
// there is no output framebuffer or context; after a GL error it also returns false, but out has
// been resized by then.
bool GlDevice::ReadPixels(PixelImage& out) {
  if (!outFbo_ || !MakeCurrent()) return false;
  out.width = outW_;
  out.height = outH_;
  out.rgba.resize(static_cast<size_t>(outW_) * outH_ * 4);
  // Empties older errors so that the check at the end speaks only for this read.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, outFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL's rows run bottom-up; images are top row first.
  const size_t row = static_cast<size_t>(outW_) * 4;
  std::vector<unsigned char> tmp(row);
  // Swaps rows from both ends towards the middle: with 5 rows, 0 trades with 4 and 1 with 3, while
  // row 2 stays.
  for (int y = 0; y < outH_ / 2; ++y) {
    unsigned char* a = &out.rgba[static_cast<size_t>(y) * row];
    unsigned char* b = &out.rgba[static_cast<size_t>(outH_ - 1 - y) * row];
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  return glGetError() == GL_NO_ERROR;
}

void GlDevice::Finish() {
  if (MakeCurrent()) glFinish();
}

}  // namespace tw
