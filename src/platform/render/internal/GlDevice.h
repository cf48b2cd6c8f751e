// The GL back-end's class: context and surface (GlDevice.cpp), scene passes (GlDeviceScene.cpp),
// effects, 3D text and the 2D overlay (GlDeviceSprites.cpp), and the shaders (GlShaders.cpp).
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/internal/GlBackend.h"

struct SDL_Window;

namespace tw {

class Material;
class Mesh;

// A compiled program and the uniform locations the passes use.
struct GlProgram {
  GLuint id = 0;
  unsigned passStamp = 0;  // the camera pass whose values were last set on it
  GLint viewProj = -1, lightViewProj = -1, uvST = -1, color = -1, emission = -1, ambient = -1,
        lightDir = -1, lightColor = -1, cameraPos = -1, cameraForward = -1, metallic = -1,
        gloss = -1, fogColor = -1, fogParams = -1, tex = -1, shadowMap = -1, invViewProj = -1,
        skyTop = -1, skyHorizon = -1, skyGround = -1, matrix = -1, fade = -1;
};

// Interleaved vertex of a mesh as uploaded.
struct GlMeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  unsigned char color[4];
};

// Vertex of effects, 3D text and the overlay.
struct SpriteVertex {
  float position[3];
  float uv[2];
  unsigned char color[4];
};

// Feature bits of the lit shader's variants (fog takes two bits from the shift). Vertex fog
// mixes linear fog into the colour per vertex, for boxes where that is exact (see CollectItems);
// it applies only where nothing per pixel (a texture, a shadow, a highlight) comes before the
// fog.
inline constexpr int kLitVariantLit = 1, kLitVariantTextured = 2, kLitVariantHighlight = 4,
                     kLitVariantShadows = 8, kLitVariantFogShift = 4, kLitVariantFaded = 64,
                     kLitVariantVertexFog = 128;
inline constexpr int kLitVariantCount = 256;

// Developer switches for working out what a frame costs, read once from the environment:
// TW_RENDER_PROFILE="skip=sky,overlay pixels" leaves the named parts out (opaque, sky,
// transparent, effects, overlay, shadows, highlight, fog) and, with "pixels", logs every 300
// frames how many pixels each pass wrote per frame, as a share of the screen (the shadow map's
// texels too), with the draw calls and triangles of a frame.
struct GlProfile {
  enum Part : unsigned {
    kOpaque = 1, kSky = 2, kTransparent = 4, kEffects = 8, kOverlay = 16, kShadows = 32,
    kHighlight = 64, kFog = 128,
  };
  static constexpr int kCounted = 6;  // opaque, sky, transparent, effects, overlay, shadow map
  unsigned skip = 0;
  bool pixels = false;
  GLuint queries[kCounted] = {};
  double written[kCounted] = {};
  double screens = 0, drawCalls = 0, triangles = 0;
  int frames = 0;
  static GlProfile FromEnvironment();
  bool Skips(Part p) const { return (skip & p) != 0; }
  void Begin(int pass) const {
    if (pixels) glBeginQuery(GL_SAMPLES_PASSED, queries[pass]);
  }
  void End(int pass) {
    if (!pixels) return;
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint n = 0;
    glGetQueryObjectuiv(queries[pass], GL_QUERY_RESULT, &n);
    written[pass] += n;
  }
  void EndFrame(int w, int h, const FrameStats* stats);
};

class GlDevice final : public GlBackend {
 public:
  GlDevice() = default;
  ~GlDevice() override;

  bool Init(const RenderOptions& options, std::string* error);

  std::string Description() const override { return description_; }
  SDL_Window* window() const override { return sdlOffscreen_ ? nullptr : window_; }
  Vec2 SurfaceSize() const override;
  Vec2 DisplayResolution() const override;
  void SetResolution(int w, int h, bool fullscreen) override;
  void SetFullscreen(bool on) override;
  bool IsFullscreen() const override;

  void BeginFrame(const QualitySettings& q, bool clearColor) override;
  void DrawCamera(const CameraView& view, const SceneLighting& lighting,
                  const std::vector<int>& visible, Renderer::Impl& r) override;
  void EndScene() override;
  void DrawOverlay(std::span<const Draw2DCommand> cmds, Renderer::Impl& r) override;
  void Present() override;
  bool DrawsToWindow() const override { return windowDirect_; }
  void SetCapture(bool on) override;
  std::optional<std::chrono::steady_clock::time_point> FirstPresented() const override {
    return firstPresented_;
  }
  bool ReadPixels(PixelImage& out) override;
  void Finish() override;

 private:
  struct GpuMesh {
    std::weak_ptr<Object*> token;
    unsigned revision = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vertexCount = 0;
    unsigned long serial = 0;  // the mesh's (see Object::serial)
  };
  struct GpuTexture {
    std::weak_ptr<Object*> token;
    unsigned revision = 0;
    GLuint id = 0;
  };
  struct DrawItem {
    int sizeClass;    // opaque items draw small to large (see CollectItems)
    int band;         // then near to far
    float nearness;   // distance from the camera to the renderer's bounds
    int variant;
    const Material* material;
    GpuMesh* mesh;
    unsigned long materialSerial;  // the order among materials and meshes: the same every run
    unsigned long meshSerial;
    uint32_t firstIndex, indexCount;
    int entry;
    bool castShadows;
    float depth;
    float fade;  // the renderer's fade, below 1 only in the faded variant
  };
  // A stretch of opaque items that share state, placed as one in the draw order.
  struct Run {
    int sizeClass, band;
    float nearest;
    size_t begin, end;
  };
  struct SpriteBatch {
    GLuint texture;
    BlendMode blend;
    GLint first;
    GLsizei count;
  };

  bool MakeCurrent();
  bool CreateContextSdl(const RenderOptions& o, bool offscreen, std::string* error);
  bool CreateContextEgl(const RenderOptions& o, std::string* error);
  bool InitResources(std::string* error);
  void EnsureTargets(const QualitySettings& q);
  void DestroyTargets();

  // GlShaders.cpp
  bool BuildPrograms(std::string* error);
  std::string ShaderHeader() const;
  // The lit program of a feature set, compiled on first use; null if it does not compile.
  GlProgram* LitProgram(int variant, std::string* error = nullptr);
  // Makes the variant current and gives it this pass's camera, light and fog values.
  bool UseLit(int variant);
  // GlDeviceScene.cpp
  GpuMesh* MeshFor(const Mesh& m);
  GLuint TextureFor(const Texture* t);
  GLuint AtlasTexture(TextEngine& text);
  void CollectItems(const CameraView& view, const std::vector<int>& visible, Renderer::Impl& r);
  void UploadInstances(Renderer::Impl& r);
  void BindInstanceAttribs(size_t firstInstance);
  void DrawSky(const CameraView& view, const SceneLighting& lighting, bool afterGeometry);
  // The light's view and projection onto the shadow map, which covers a square ahead of the
  // camera; whether a box may lie in that square (passLightVP_ set).
  Mat4 LightViewProjection(const CameraView& view, const SceneLighting& lighting) const;
  bool InShadowMap(const Bounds& b) const;
  void ShadowPass(const Mat4& lightVP);
  void DrawItems(const std::vector<DrawItem>& items, size_t firstInstanceBase, bool transparent);
  void ApplyMaterial(const Material& m);
  void SweepCaches();
  // GlDeviceSprites.cpp
  void BuildEffects(const CameraView& view, const std::vector<int>& visible, Renderer::Impl& r);
  void PushQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& uv,
                const Color& ca, const Color& cb, const Color& cc, const Color& cd, GLuint tex,
                BlendMode blend);
  void FlushSprites(const Mat4& matrix, bool depthTest);
  void SetBlend(BlendMode b);

  // Context and surface.
  SDL_Window* window_ = nullptr;
  void* sdlContext_ = nullptr;
  bool sdlOffscreen_ = false;
  bool usesSdl_ = false;
  void* eglDisplay_ = nullptr;
  void* eglContext_ = nullptr;
  bool gles_ = false;
  std::string description_;
  int offscreenW_ = 1280, offscreenH_ = 720;
  bool fullscreen_ = false;
  bool vsync_ = true;
  std::optional<std::chrono::steady_clock::time_point> firstPresented_;

  // Render targets. The output is the window's own framebuffer when it has a depth buffer
  // (nothing to copy at present), else (offscreen, or capturing a window's frame) outFbo_.
  bool windowDirect_ = false;
  bool capturing_ = false;
  GLuint outTarget_ = 0;
  int outW_ = 0, outH_ = 0, sceneW_ = 0, sceneH_ = 0, samples_ = 0, maxSamples_ = 0;
  float scale_ = 1;
  GLuint outFbo_ = 0, outColor_ = 0, outDepth_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  GLuint resolveFbo_ = 0;
  GLuint scaledTex_ = 0;  // the scene at its scaled size, drawn onto the output
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  bool useSceneFbo_ = false;
  QualitySettings quality_{};

  // Programs and shared objects.
  GlProgram depth_, sky_, sprite_, solid_, upscale_;
  GlProgram litVariants_[kLitVariantCount];
  GlProgram* lit_ = nullptr;  // the variant in use
  int litVariant_ = -1;
  unsigned passStamp_ = 0;
  int frameVariantBits_ = 0;  // fog of the current pass
  bool passLinearFog_ = false;
  float passFogStart_ = 0, passFogEnd_ = 0;
  const CameraView* passView_ = nullptr;
  const SceneLighting* passLighting_ = nullptr;
  Mat4 passLightVP_{1};
  GLuint emptyVao_ = 0, whiteTex_ = 0, dotTex_ = 0;
  GLuint repeatSampler_ = 0, clampSampler_ = 0;  // materials tile; sprites and the overlay do not
  GLuint instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  GLuint spriteVao_ = 0, spriteVbo_ = 0;
  size_t spriteCapacity_ = 0;
  GLuint atlasTex_ = 0;
  unsigned atlasRevision_ = 0;

  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  long frame_ = 0;

  // Per-camera scratch, kept between frames.
  std::vector<DrawItem> opaque_, transparent_, ordered_;
  std::vector<Run> runs_;
  std::vector<float> instanceData_;
  std::vector<SpriteVertex> sprites_;
  std::vector<SpriteBatch> spriteBatches_;
  std::vector<TextEngine::Placed> placed_;
  std::vector<TextRun> runScratch_;
  FrameStats* stats_ = nullptr;
  GlProfile profile_;
  const Material* boundMaterial_ = nullptr;
  unsigned boundMaterialRevision_ = 0;
  bool shadowActive_ = false;
};

}  // namespace tw
