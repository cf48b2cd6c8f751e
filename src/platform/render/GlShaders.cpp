// The GL back-end's shaders and shared GPU objects. Shader bodies stay GLSL ES 3.0-compatible;
// the version line is chosen for the context (desktop 3.3 core or ES 3.0).
#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/render/internal/GlDevice.h"

namespace tw {

namespace {

// Light that does not depend on the pixel is worked out per vertex: the game's low-poly faces
// are flat, so the diffuse term, the material colour and the vertex colour are constant across
// a face and their product interpolates to the same value. What is left per pixel is the
// texture, the shadow, the highlight and the clamp of the fog. Linear fog is linear in the
// distance ahead of the camera, which interpolates exactly across a triangle, so its factor is
// interpolated unclamped. Software rasterisers pay for every interpolated value and operation
// on every pixel, so each variant carries only what its features read.
const char* const kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNrm0;
layout(location = 9) in vec3 aNrm1;
layout(location = 10) in vec3 aNrm2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvST;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform float uMetallic;
uniform vec3 uFogParams;
#ifdef VERTEX_FOG
uniform vec3 uFogColor;
#endif
// Colour before the shadow: ambient (and emission unless a texture comes between) in rgb,
// the alpha in a.
out vec4 vShade;
#if defined(LIT) && defined(SHADOWS)
out vec3 vDirect;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
#if defined(LIT) && defined(HIGHLIGHT)
out float vDiffuse;
#endif
#ifdef SHADOWS
// Where the pixel falls in the shadow map (0..1) and its biased depth there: the light's
// projection is orthographic and the bias follows the diffuse term, so all of it is linear
// across a triangle.
out vec3 vShadowCoord;
#endif
#ifdef HIGHLIGHT
out vec3 vWorldPos;
out vec3 vNormal;
#endif
#if FOG == 1 && !defined(VERTEX_FOG)
out float vFog;
#elif FOG > 1
out float vDepth;
#endif
invariant gl_Position;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 wp = model * vec4(aPos, 1.0);
  vec4 base = uColor * aColor;
  vec3 shade = base.rgb;
#ifdef LIT
  vec3 n = normalize(mat3(aNrm0, aNrm1, aNrm2) * aNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 albedo = base.rgb * (1.0 - 0.6 * uMetallic);
  vec3 direct = albedo * uLightColor * diffuse;
  shade = albedo * uAmbient;
#ifdef SHADOWS
  vDirect = direct;
#else
  shade += direct;
#endif
#ifdef HIGHLIGHT
  vDiffuse = diffuse;
#endif
#ifdef HIGHLIGHT
  vWorldPos = wp.xyz;
  vNormal = n;
#endif
#endif
#ifndef TEXTURED
  shade += uEmission;
#else
  vUv = aUv * uUvST.xy + uUvST.zw;
#endif
#if defined(LIT) && defined(SHADOWS)
  vec3 lp = (uLightViewProj * wp).xyz * 0.5 + 0.5;
  vShadowCoord = vec3(lp.xy, lp.z - (0.0015 + 0.003 * (1.0 - diffuse)));
#endif
  float depth = dot(wp.xyz - uCameraPos, uCameraForward);
#if FOG == 1 && defined(VERTEX_FOG)
  // Clamped per vertex: used only where every face lies wholly before, within or beyond the
  // fog's range, so the clamp does not bend the factor inside a face.
  shade = mix(uFogColor, shade,
              clamp((uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0));
#elif FOG == 1
  // Unclamped, so that it stays linear in the distance even across a triangle that reaches
  // behind the camera; every pixel drawn is ahead of it.
  vFog = (uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 1e-4);
#elif FOG != 0
  vDepth = depth;
#endif
  vShade = vec4(shade, base.a);
  gl_Position = uViewProj * wp;
}
)";

// Variants are compiled per feature set (see LitVariant): software rasterisers run both sides of
// every branch, so features a material does not use must not be in its shader at all.
const char* const kLitFs = R"(
in vec4 vShade;
#if defined(LIT) && defined(SHADOWS)
in vec3 vDirect;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
uniform vec3 uEmission;
#endif
#if defined(LIT) && defined(HIGHLIGHT)
in float vDiffuse;
#endif
#if defined(LIT) && defined(SHADOWS)
in vec3 vShadowCoord;
uniform sampler2DShadow uShadowMap;
#endif
#ifdef HIGHLIGHT
in vec3 vWorldPos;
in vec3 vNormal;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCameraPos;
uniform float uMetallic;
uniform float uGloss;
#endif
#if FOG == 1 && !defined(VERTEX_FOG)
in float vFog;
#elif FOG > 1
in float vDepth;
uniform vec3 uFogParams;
#endif
#if FOG != 0
uniform vec3 uFogColor;
#endif
layout(location = 0) out vec4 oColor;
#ifdef FADED
uniform float uFade;
// A 4x4 ordered pattern: any fade keeps an even share of the pixels.
const float kPattern[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                     3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
#endif
#if defined(LIT) && defined(SHADOWS)
float Shadow() {
  vec3 p = vShadowCoord;
  // One lookup: the map's linear filtering already compares four texels.
  float s = texture(uShadowMap, p);
  // Outside the map: lit.
  vec2 outside = step(vec2(1.0), p.xy) + step(p.xy, vec2(0.0));
  return max(s, min(1.0, outside.x + outside.y + step(1.0, p.z)));
}
#endif
void main() {
#ifdef FADED
  ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
  if ((kPattern[cell.y * 4 + cell.x] + 0.5) / 16.0 > uFade) discard;
#endif
  vec3 c = vShade.rgb;
  float alpha = vShade.a;
#if defined(LIT) && defined(SHADOWS)
  float sh = Shadow();
  c += vDirect * sh;
#elif defined(LIT) && defined(HIGHLIGHT)
  float sh = 1.0;
#endif
#ifdef TEXTURED
  vec4 t = texture(uTex, vUv);
  c = c * t.rgb + uEmission;
  alpha *= t.a;
#endif
#if defined(LIT) && defined(HIGHLIGHT)
  vec3 n = normalize(vNormal);
  vec3 h = normalize(normalize(uCameraPos - vWorldPos) - uLightDir);
  float highlight = pow(max(dot(n, h), 0.0), exp2(10.0 * uGloss + 1.0)) * mix(0.04, 0.9, uMetallic) * uGloss;
  c += uLightColor * (highlight * sh * step(0.0001, vDiffuse));
#endif
#if FOG == 1 && defined(VERTEX_FOG)
  // Mixed in per vertex.
#elif FOG == 1
  c = mix(uFogColor, c, clamp(vFog, 0.0, 1.0));
#elif FOG != 0
  float d = max(vDepth, 0.0);
#if FOG == 2
  float f = exp(-uFogParams.z * d);
#else
  float f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
#endif
  c = mix(uFogColor, c, f);
#endif
  oColor = vec4(c, alpha);
}
)";

// The shadow pass reads the position and model columns at the same locations (0 and 4 to 7) as the
// lit vertex shader, so a vertex layout made for one suits the other. It must be given the same
// uLightViewProj as the lit pass, because that pass compares its own projected depth with the
// depth stored here.
const char* const kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProj * model * vec4(aPos, 1.0);
}
)";

// The colour is a constant. What counts is the depth, which comes from gl_Position because nothing
// here writes gl_FragDepth.
const char* const kDepthFs = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// The sky: a grid over the viewport whose corners carry the gradient colour of their view
// direction, so each pixel only interpolates.
const char* const kSkyVs = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec3 vColor;
const int N = 16;
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  int cx = cell - (cell / N) * N;
  int cy = cell / N;
  int ox = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int oy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cx + ox), float(cy + oy)) / float(N) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vColor = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6))
                        : mix(uSkyHorizon, uSkyGround, clamp(-dir.y * 5.0, 0.0, 1.0));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient is worked out only at the corners of the 16 x 16 grid. A smaller N in the vertex
// shader would make its bend at the horizon visibly coarser.
const char* const kSkyFs = R"(
in vec3 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// Serves both the sprite and the solid program. The solid fragment shader does not read vUv, which
// linking allows. Locations 0 to 2 must match the attribute set-up of spriteVao_ in InitResources.
const char* const kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

// The product covers alpha too, so a white, opaque texture leaves the vertex colour exactly as it
// was.
const char* const kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
uniform sampler2D uTex;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// The scaled 3D image onto the output: one triangle over the whole output, each pixel
// fetching its texel directly (no filtering, as cheap per pixel as a texture read gets).
const char* const kUpscaleVs = R"(
void main() {
  gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1), 0.0, 1.0);
}
)";

// uUvST.xy is the source size divided by the output size; zw is not read. At half scale, output
// pixel 5 has its centre at 5.5, which becomes 2.75 and truncates to texel 2. A larger ratio would
// fetch past the edge, where texelFetch gives no defined colour, as wrap modes do not apply to it.
const char* const kUpscaleFs = R"(
uniform sampler2D uTex;
uniform vec4 uUvST;
layout(location = 0) out vec4 oColor;
void main() { oColor = texelFetch(uTex, ivec2(gl_FragCoord.xy * uUvST.xy), 0); }
)";

// Plain-coloured quads (HUD panels, untextured trails): no texture lookup per pixel.
const char* const kSolidFs = R"(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor; }
)";

// Returns a shader the caller must delete, or 0 after deleting the failed one itself. The driver's
// message goes to `error` when that is not null, cut to what fits the 2048-byte buffer.
GLuint Compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  // A null length array tells GL that the string ends at its zero byte. GL copies the source
  // during the call, so `src` need not outlive it.
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = fmt::format("shader compile failed: {}", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds one program from two bodies that share a header. The header comes first because GLSL
// wants the version line ahead of all other code. `prog` is written only after a successful link,
// so a failure leaves its id as it was, which LitProgram relies on. On success the new program is
// left as the current one, so a caller that had another in use must select it again.
bool Link(GlProgram& prog, const std::string& header, const char* vs, const char* fs,
          std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, header + vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
  if (!f) {
    // The vertex shader is not attached to a program yet, so nothing else would free it.
    glDeleteShader(v);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL keeps it until the program goes. Doing it here,
  // before the link result is known, means that the failure path below has only the program to
  // delete.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = fmt::format("shader link failed: {}", log);
    glDeleteProgram(p);
    return false;
  }
  prog.id = p;
  // A uniform that the program lacks, or that the compiler dropped as unread, gives location -1,
  // and GL ignores writes to -1. That lets every program here share one GlProgram struct,
  // whichever uniforms its variant really has.
  auto loc = [p](const char* n) { return glGetUniformLocation(p, n); };
  prog.viewProj = loc("uViewProj");
  prog.lightViewProj = loc("uLightViewProj");
  prog.uvST = loc("uUvST");
  prog.color = loc("uColor");
  prog.emission = loc("uEmission");
  prog.ambient = loc("uAmbient");
  prog.lightDir = loc("uLightDir");
  prog.lightColor = loc("uLightColor");
  prog.cameraPos = loc("uCameraPos");
  prog.cameraForward = loc("uCameraForward");
  prog.metallic = loc("uMetallic");
  prog.gloss = loc("uGloss");
  prog.fogColor = loc("uFogColor");
  prog.fogParams = loc("uFogParams");
  prog.tex = loc("uTex");
  prog.shadowMap = loc("uShadowMap");
  prog.invViewProj = loc("uInvViewProj");
  prog.skyTop = loc("uSkyTop");
  prog.skyHorizon = loc("uSkyHorizon");
  prog.skyGround = loc("uSkyGround");
  prog.matrix = loc("uMatrix");
  prog.fade = loc("uFade");
  // glUniform1i acts on the current program, so it has to be selected first. The unit numbers stay
  // stored in the program and need setting only once: the colour texture is on unit 0 and the
  // shadow map on unit 1. They must differ, since GL refuses a draw in which samplers of two types
  // point at the same unit.
  glUseProgram(p);
  if (prog.tex >= 0) glUniform1i(prog.tex, 0);
  if (prog.shadowMap >= 0) glUniform1i(prog.shadowMap, 1);
  return true;
}

// Creates an RGBA8 texture that the caller owns and leaves it bound on the active unit. `rgba`
// holds w * h * 4 bytes; rows are a multiple of four bytes, so GL's default unpack alignment fits
// at any width.
GLuint MakeTexture(int w, int h, const unsigned char* rgba, bool mip) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // GL's default minifying filter expects mipmaps, and a larger texture with only level 0 would
  // then be incomplete and sample as black. The filter therefore has to follow `mip`.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (mip) glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

}  // namespace

// ES has no default precision for floats in fragment shaders, nor for sampler2DShadow in either
// stage, so shaders using them would not compile without these lines. Desktop GLSL needs neither.
// The text ends in a newline so that defines can be appended to it.
std::string GlDevice::ShaderHeader() const {
  return gles_ ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
               : "#version 330 core\n";
}

// The chain stops at the first program that fails, so `error` describes that one and the later
// programs are not attempted.
bool GlDevice::BuildPrograms(std::string* error) {
  const std::string header = ShaderHeader();
  // The plainest lit variant is built now so a broken driver is found at start-up.
  return LitProgram(kLitVariantLit, error) && Link(depth_, header, kDepthVs, kDepthFs, error) &&
         Link(sky_, header, kSkyVs, kSkyFs, error) &&
         Link(sprite_, header, kSpriteVs, kSpriteFs, error) &&
         Link(solid_, header, kSpriteVs, kSolidFs, error) &&
         Link(upscale_, header, kUpscaleVs, kUpscaleFs, error);
}

// Returns the cached program for a feature set, compiling it on first use. The pointer refers into
// litVariants_, so the caller must not free it. A failed variant keeps id 0, so each later request
// compiles it again and reports it again. A first use in the middle of a frame also changes the
// current GL program, through Link.
GlProgram* GlDevice::LitProgram(int variant, std::string* error) {
  // The mask keeps the index inside the array, which works only while kLitVariantCount is a power
  // of two.
  GlProgram& p = litVariants_[static_cast<size_t>(variant) & (kLitVariantCount - 1)];
  if (p.id) return &p;
  std::string header = ShaderHeader();
  // These defines are empty because the shaders test them with #ifdef only. Both stages get the
  // same set, which keeps the outputs of one in step with the inputs of the other.
  if (variant & kLitVariantLit) header += "#define LIT\n";
  if (variant & kLitVariantTextured) header += "#define TEXTURED\n";
  if (variant & kLitVariantHighlight) header += "#define HIGHLIGHT\n";
  if (variant & kLitVariantShadows) header += "#define SHADOWS\n";
  if (variant & kLitVariantFaded) header += "#define FADED\n";
  if (variant & kLitVariantVertexFog) header += "#define VERTEX_FOG\n";
  // FOG is always defined, since the shaders compare its value and ES does not accept an undefined
  // name in #if. The two bits give 0 for no fog, 1 linear, 2 exponential and 3 exponential
  // squared. FogMode starts at 0 for linear, so its value cannot be put into these bits unchanged.
  header += fmt::format("#define FOG {}\n", (variant >> kLitVariantFogShift) & 3);
  // The reason is collected even when the caller passed no `error`, so that it can be logged
  // instead of lost.
  std::string why;
  if (!Link(p, header, kLitVs, kLitFs, &why)) {
    if (error)
      *error = why;
    else
      Log::Error("render: {}", why);
    return nullptr;
  }
  return &p;
}

// Needs a current GL context. Programs come first, so a shader failure returns before any of the
// buffers, textures or samplers below exist.
bool GlDevice::InitResources(std::string* error) {
  if (!BuildPrograms(error)) return false;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  // A core profile refuses to draw without a vertex array bound, even for shaders that take no
  // attributes. The sky and upscale shaders build their positions from gl_VertexID alone: 16 * 16
  // * 6 = 1536 vertices fill the sky grid, and 3 make the upscale triangle, with corners (-1,-1),
  // (3,-1) and (-1,3).
  glGenVertexArrays(1, &emptyVao_);
  const unsigned char white[4] = {255, 255, 255, 255};
  // Multiplying by white changes nothing, so this texture lets a textured shader draw plain
  // colours. With clamping, every coordinate hits its single texel.
  whiteTex_ = MakeTexture(1, 1, white, false);
  // A soft round dot: the default particle.
  constexpr int n = 32;
  std::vector<unsigned char> dot(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres are mapped to -1..1. Column 0 gives -0.96875, and columns 15 and 16 give
      // -0.03125 and 0.03125, so the dot is symmetric about the middle of the image.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      // Falls from 1 at the centre to 0 at distance 1. A corner pixel lies about 1.37 away and
      // gives -0.37; without the clamp, the squaring below would turn that into a visible alpha of
      // about 35.
      float a = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      unsigned char* p = &dot[(static_cast<size_t>(y) * n + x) * 4];
      // The colour is white even where alpha is 0, so that filtering and mipmap averaging do not
      // blend a dark rim into the edge.
      p[0] = p[1] = p[2] = 255;
      // Squaring softens the edge: an `a` of 0.5 is stored as 63 rather than 127. The four middle
      // pixels reach 232, as their centres lie slightly off the middle.
      p[3] = static_cast<unsigned char>(a * a * 255.0f);
    }
  dotTex_ = MakeTexture(n, n, dot.data(), true);
  glGenSamplers(1, &repeatSampler_);
  glGenSamplers(1, &clampSampler_);
  // A sampler bound to a unit overrides the texture's own wrap and filter settings, so one texture
  // can repeat for one material and clamp for another. Both samplers minify through mipmaps, so a
  // texture drawn with them needs its full chain. The 1 x 1 white texture has one already, as
  // level 0 is its whole chain.
  for (GLuint s : {repeatSampler_, clampSampler_}) {
    const GLint wrap = s == repeatSampler_ ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  // The vertex array records each attribute pointer together with the buffer bound to
  // GL_ARRAY_BUFFER at that moment, so spriteVbo_ must be bound before the pointers are set. The
  // buffer may still be empty; filling it later does not disturb this layout.
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  // GL_TRUE scales the colour bytes from 0..255 to 0..1, the range the sprite shaders multiply
  // with. Without it, the shader would receive values up to 255.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  // Unbinding keeps later attribute calls from altering the sprite layout by accident. The
  // GL_ARRAY_BUFFER binding is not part of the vertex array and still names spriteVbo_.
  glBindVertexArray(0);
  // GL keeps an error until it is read, so this one check covers every call above. It also picks
  // up an error left unread from before this function.
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "setting up GPU objects failed";
    return false;
  }
  return true;
}

}  // namespace tw
