// GL back-end scene passes: GPU copies of meshes and textures, batching by material and mesh
// into instanced draws, the sky, the directional shadow map, opaque then transparent geometry.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/internal/GlDevice.h"

namespace tw {

namespace {
constexpr size_t kInstanceFloats = 25;  // model matrix (16) and normal matrix (9)
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

unsigned char ToByte(float v) { return static_cast<unsigned char>(Clamp01(v) * 255.0f + 0.5f); }

// Sizes in steps of four: under 4 units (posts, trees), under 16 (cars, houses), under 64,
// under 256 (road tiles), under 1024 (ground planes), larger.
int SizeClass(float size) {
  int c = 0;
  for (float limit = 4; size >= limit && c < 5; limit *= 4) ++c;
  return c;
}

// Distances from the camera in steps of four: under 20 units, under 80, under 320, beyond.
int DistanceBand(float distance) {
  int b = 0;
  for (float limit = 20; distance >= limit && b < 3; limit *= 4) ++b;
  return b;
}
}  // namespace

GlDevice::GpuMesh* GlDevice::MeshFor(const Mesh& m) {
  GpuMesh& g = meshes_[&m];
  if (g.vao && g.token.lock() != m.Token()) {
    // Another mesh now lives at the old one's address: start again.
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
  }
  if (!g.vao) {
    g.token = m.Token();
    g.serial = m.serial();
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLsizei st = sizeof(GlMeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(GlMeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(GlMeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, st,
                          reinterpret_cast<void*>(offsetof(GlMeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, st,
                          reinterpret_cast<void*>(offsetof(GlMeshVertex, color)));
    for (GLuint loc = 4; loc <= 10; ++loc) {
      glEnableVertexAttribArray(loc);
      glVertexAttribDivisor(loc, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  }
  if (g.revision != m.revision()) {
    g.revision = m.revision();
    const size_t n = m.positions.size();
    std::vector<GlMeshVertex> verts(n);
    for (size_t i = 0; i < n; ++i) {
      GlMeshVertex& v = verts[i];
      const Vec3& p = m.positions[i];
      const Vec3 nn = m.normals.size() == n ? m.normals[i] : Vec3(0, 1, 0);
      const Vec2 uv = m.uvs.size() == n ? m.uvs[i] : Vec2(0);
      const Color c = m.colors.size() == n ? m.colors[i] : Color::White();
      v = {{p.x, p.y, p.z},
           {nn.x, nn.y, nn.z},
           {uv.x, uv.y},
           {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    // Indices past the vertices would read outside the buffer: such a mesh draws nothing.
    std::string why;
    const bool valid = m.Validate(&why);
    if (!valid) Log::Error("render: mesh '{}' not drawn: {}", m.name, why);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GlMeshVertex)),
                 verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, valid ? static_cast<GLsizeiptr>(m.indices.size() * 4) : 0,
                 valid ? m.indices.data() : nullptr, GL_STATIC_DRAW);
    g.vertexCount = valid ? n : 0;
  }
  return &g;
}

GLuint GlDevice::TextureFor(const Texture* t) {
  if (!t) return whiteTex_;
  GpuTexture& g = textures_[t];
  if (g.id && g.token.lock() != t->Token()) {
    glDeleteTextures(1, &g.id);
    g = GpuTexture{};
  }
  if (!g.id) {
    g.token = t->Token();
    glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    g.revision = t->revision + 1;
  }
  if (g.revision != t->revision) {
    g.revision = t->revision;
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool ok = t->width > 0 && t->height > 0 &&
                    t->rgba.size() == static_cast<size_t>(t->width) * t->height * 4;
    if (!ok)
      Log::Error("render: texture '{}' has {} bytes for {}x{} pixels; drawn white", t->name,
                 t->rgba.size(), t->width, t->height);
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ok ? t->width : 1, ok ? t->height : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, ok ? t->rgba.data() : white);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  return g.id;
}

GLuint GlDevice::AtlasTexture(TextEngine& text) {
  if (!atlasTex_) {
    glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One coverage byte per texel, read as white with that alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    atlasRevision_ = text.atlasRevision() + 1;
  }
  if (atlasRevision_ != text.atlasRevision()) {
    atlasRevision_ = text.atlasRevision();
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, TextEngine::kAtlasSize, TextEngine::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, text.atlas().data());
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  return atlasTex_;
}

void GlDevice::SweepCaches() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.token.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.token.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlDevice::CollectItems(const CameraView& view, const std::vector<int>& visible,
                            Renderer::Impl& r) {
  opaque_.clear();
  transparent_.clear();
  for (int idx : visible) {
    Renderable* rend = r.renderables[static_cast<size_t>(idx)];
    if (rend->kind() != RenderableKind::Mesh) continue;
    auto* mr = static_cast<MeshRenderer*>(rend);
    const Mesh* mesh = mr->activeMesh();
    if (!mesh) continue;
    // Faded out entirely: nothing to draw, not even a shadow.
    const float fade = Clamp01(mr->fade);
    if (fade <= 0) continue;
    GpuMesh* g = MeshFor(*mesh);
    if (g->vertexCount == 0) continue;
    const Bounds& bounds = r.entries[static_cast<size_t>(idx)].bounds;
    const float depth = glm::dot(bounds.center - view.position, view.forward);
    const float size = 2.0f * std::max({bounds.extents.x, bounds.extents.y, bounds.extents.z});
    const int sizeClass = SizeClass(size);
    // How far the camera is from the box (0 inside it).
    const float nearness =
        glm::length(glm::max(glm::abs(view.position - bounds.center) - bounds.extents, Vec3(0)));
    const bool receivesShadows = shadowActive_ && InShadowMap(bounds);
    // The light's projection is orthographic: what lies outside the map's square casts
    // nothing into it, so it is left out of the map (its vertices are not worked out twice).
    const bool casts = mr->castShadows && receivesShadows;
    // Linear fog clamped per vertex is exact when the whole box lies before the fog, beyond it
    // or within its range: its factor is then constant or linear in the distance across every
    // face. Most of what is drawn lies nearer than the fog starts.
    bool vertexFog = false;
    if (passLinearFog_) {
      const float reach = std::fabs(view.forward.x) * bounds.extents.x +
                          std::fabs(view.forward.y) * bounds.extents.y +
                          std::fabs(view.forward.z) * bounds.extents.z;
      const float nearEnd = depth - reach, farEnd = depth + reach;
      vertexFog = farEnd <= passFogStart_ || nearEnd >= passFogEnd_ ||
                  (nearEnd >= passFogStart_ && farEnd <= passFogEnd_);
    }
    for (int s = 0; s < mesh->submeshCount(); ++s) {
      Submesh sm = mesh->submesh(s);
      if (sm.indexCount == 0) continue;
      const Material* mat = nullptr;
      if (!mr->materials.empty())
        mat = mr->materials[std::min(static_cast<size_t>(s), mr->materials.size() - 1)].get();
      if (!mat) mat = DefaultMaterial().get();
      int variant = 0;
      if (mat->lit) {
        variant |= kLitVariantLit;
        // The highlight's peak, as the shader works it out.
        const float gloss = Clamp01(mat->GetFloat("_Glossiness", 0.0f));
        const float peak = Lerp(0.04f, 0.9f, Clamp01(mat->GetFloat("_Metallic", 0.0f))) * gloss;
        if (gloss > 0.001f && peak >= quality_.highlightFloor &&
            !profile_.Skips(GlProfile::kHighlight))
          variant |= kLitVariantHighlight;
      }
      if (mat->mainTexture) variant |= kLitVariantTextured;
      if (fade < 1) variant |= kLitVariantFaded;
      if (vertexFog) variant |= kLitVariantVertexFog;
      // Only what the shadow map reaches looks a shadow up: everything else is lit in any case.
      if (receivesShadows && mat->lit) variant |= kLitVariantShadows;
      DrawItem item{sizeClass, DistanceBand(nearness), nearness, variant, mat, g, mat->serial(),
                    g->serial, sm.firstIndex, sm.indexCount, idx, casts, depth,
                    fade < 1 ? fade : 1.0f};
      (mat->blend == BlendMode::Opaque ? opaque_ : transparent_).push_back(item);
    }
  }
  // Opaque items are drawn in an order that hides as many pixels as possible from the shading
  // of what lies behind them (a software rasteriser's main cost): small things before large
  // ones (cars, trees and posts stand in front of the road, the ground and the buildings far
  // more often than behind them), and within a size near before far, in bands of distance
  // (a row of houses hides the ones behind it) and within a band the batch nearest the camera
  // first (of stacked layers such as a road tile over a ground plane, the one the camera is
  // inside or nearer to is the upper one). Items that share state and band stay together, so
  // instances batch, nearest first.
  auto sameRun = [](const DrawItem& a, const DrawItem& b) {
    return a.sizeClass == b.sizeClass && a.band == b.band && a.variant == b.variant &&
           a.material == b.material &&
           a.mesh == b.mesh && a.firstIndex == b.firstIndex && a.castShadows == b.castShadows &&
           a.fade == b.fade;
  };
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.sizeClass != b.sizeClass) return a.sizeClass < b.sizeClass;
    if (a.band != b.band) return a.band < b.band;
    if (a.variant != b.variant) return a.variant < b.variant;
    // Materials and meshes by their serial numbers, not their addresses, so that the order
    // (and with it the picture where depths tie) is the same from run to run.
    if (a.materialSerial != b.materialSerial) return a.materialSerial < b.materialSerial;
    if (a.meshSerial != b.meshSerial) return a.meshSerial < b.meshSerial;
    if (a.firstIndex != b.firstIndex) return a.firstIndex < b.firstIndex;
    if (a.castShadows != b.castShadows) return a.castShadows < b.castShadows;
    if (a.fade != b.fade) return a.fade < b.fade;
    // Instances of one draw are drawn in order: the nearest first, then in the renderers' order.
    if (a.nearness != b.nearness) return a.nearness < b.nearness;
    return a.entry < b.entry;
  });
  runs_.clear();
  for (size_t k = 0; k < opaque_.size();) {
    size_t j = k + 1;
    float nearest = opaque_[k].nearness;
    while (j < opaque_.size() && sameRun(opaque_[j], opaque_[k]))
      nearest = std::min(nearest, opaque_[j++].nearness);
    runs_.push_back({opaque_[k].sizeClass, opaque_[k].band, nearest, k, j});
    k = j;
  }
  // Ties keep the state order (a stable sort would take a buffer every frame).
  std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
    if (a.sizeClass != b.sizeClass) return a.sizeClass < b.sizeClass;
    if (a.band != b.band) return a.band < b.band;
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    return a.begin < b.begin;
  });
  ordered_.clear();
  for (const Run& run : runs_)
    ordered_.insert(ordered_.end(), opaque_.begin() + static_cast<std::ptrdiff_t>(run.begin),
                    opaque_.begin() + static_cast<std::ptrdiff_t>(run.end));
  opaque_.swap(ordered_);
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.entry != b.entry) return a.entry < b.entry;
    return a.firstIndex < b.firstIndex;
  });
}

void GlDevice::UploadInstances(Renderer::Impl& r) {
  instanceData_.clear();
  for (const std::vector<DrawItem>* list : {&opaque_, &transparent_})
    for (const DrawItem& it : *list) {
      const Mat4& m = r.entries[static_cast<size_t>(it.entry)].world;
      const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
      const float* pm = &m[0][0];
      instanceData_.insert(instanceData_.end(), pm, pm + 16);
      const float* pn = &n[0][0];
      instanceData_.insert(instanceData_.end(), pn, pn + 9);
    }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = instanceData_.size() * sizeof(float);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
  }
  if (bytes)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

void GlDevice::BindInstanceAttribs(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t base = first * kInstanceStride;
  for (GLuint k = 0; k < 4; ++k)
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + k * 16));
  for (GLuint k = 0; k < 3; ++k)
    glVertexAttribPointer(8 + k, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(base + 64 + k * 12));
}

void GlDevice::DrawSky(const CameraView& view, const SceneLighting& l, bool afterGeometry) {
  glUseProgram(sky_.id);
  glUniform3f(sky_.cameraPos, view.position.x, view.position.y, view.position.z);
  glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, &glm::inverse(view.viewProjection)[0][0]);
  litVariant_ = -1;  // another program is current now
  glUniform3f(sky_.skyTop, l.skyTop.r, l.skyTop.g, l.skyTop.b);
  glUniform3f(sky_.skyHorizon, l.skyHorizon.r, l.skyHorizon.g, l.skyHorizon.b);
  glUniform3f(sky_.skyGround, l.skyGround.r, l.skyGround.g, l.skyGround.b);
  // Drawn after the opaque geometry at the far plane, it only shades the pixels left uncovered.
  if (afterGeometry) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 16 * 16 * 6);
  glDepthMask(GL_TRUE);
  ++stats_->drawCalls;
}

Mat4 GlDevice::LightViewProjection(const CameraView& view, const SceneLighting& l) const {
  const int size = std::max(256, quality_.shadowMapSize);
  // The map covers a square region ahead of the camera, where shadows are noticed.
  const float reach = std::min(80.0f, quality_.drawDistance);
  const float radius = reach * 0.6f;
  Vec3 center = view.position + view.forward * (reach * 0.4f);
  const Vec3 dir = glm::normalize(l.lightDirection);
  const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 lightView = glm::lookAtLH(center - dir * 150.0f, center, up);
  // Snap the centre to whole texels so the shadow edges do not crawl as the camera moves.
  const float texel = 2.0f * radius / static_cast<float>(size);
  Vec4 lc = lightView * Vec4(center, 1);
  Vec3 shift(std::round(lc.x / texel) * texel - lc.x, std::round(lc.y / texel) * texel - lc.y, 0);
  lightView = glm::translate(Mat4(1), shift) * lightView;
  const Mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 1.0f, 300.0f);
  return lightProj * lightView;
}

bool GlDevice::InShadowMap(const Bounds& b) const {
  // The box's extent in the light's clip space: the centre moved, the half sizes through the
  // absolute matrix.
  const Mat4& m = passLightVP_;
  const Vec4 c = m * Vec4(b.center, 1.0f);
  for (int axis = 0; axis < 2; ++axis) {
    const float reach = std::fabs(m[0][axis]) * b.extents.x + std::fabs(m[1][axis]) * b.extents.y +
                        std::fabs(m[2][axis]) * b.extents.z;
    if (c[axis] - reach > 1.0f || c[axis] + reach < -1.0f) return false;
  }
  return true;
}

void GlDevice::ShadowPass(const Mat4& lightVP) {
  const int size = std::max(256, quality_.shadowMapSize);
  if (shadowSize_ != size) {
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // Depth only: no colour is written.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glDisable(GL_CULL_FACE);
  glUseProgram(depth_.id);
  glUniformMatrix4fv(depth_.lightViewProj, 1, GL_FALSE, &lightVP[0][0]);
  profile_.Begin(5);
  const GpuMesh* bound = nullptr;
  for (size_t k = 0; k < opaque_.size();) {
    size_t j = k + 1;
    while (j < opaque_.size() && opaque_[j].mesh == opaque_[k].mesh &&
           opaque_[j].firstIndex == opaque_[k].firstIndex &&
           opaque_[j].material == opaque_[k].material &&
           opaque_[j].castShadows == opaque_[k].castShadows)
      ++j;
    if (opaque_[k].castShadows) {
      if (bound != opaque_[k].mesh) {
        glBindVertexArray(opaque_[k].mesh->vao);
        bound = opaque_[k].mesh;
      }
      BindInstanceAttribs(k);
      glDrawElementsInstanced(
          GL_TRIANGLES, static_cast<GLsizei>(opaque_[k].indexCount), GL_UNSIGNED_INT,
          reinterpret_cast<void*>(static_cast<size_t>(opaque_[k].firstIndex) * 4),
          static_cast<GLsizei>(j - k));
      ++stats_->drawCalls;
    }
    k = j;
  }
  profile_.End(5);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlDevice::ApplyMaterial(const Material& m) {
  if (boundMaterial_ == &m && boundMaterialRevision_ == m.revision()) return;
  boundMaterial_ = &m;
  boundMaterialRevision_ = m.revision();
  glUniform4f(lit_->color, m.color.r, m.color.g, m.color.b, m.color.a);
  glUniform3f(lit_->emission, m.emission.r, m.emission.g, m.emission.b);
  glUniform4f(lit_->uvST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
              m.mainTextureOffset.y);
  glUniform1f(lit_->metallic, Clamp01(m.GetFloat("_Metallic", 0.0f)));
  glUniform1f(lit_->gloss, Clamp01(m.GetFloat("_Glossiness", 0.0f)));
  if (m.mainTexture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture.get()));
  }
}

bool GlDevice::UseLit(int variant) {
  // Unlit materials take no shadow.
  if (!(variant & kLitVariantLit)) variant &= ~(kLitVariantShadows | kLitVariantHighlight);
  if ((variant & (kLitVariantTextured | kLitVariantShadows | kLitVariantHighlight)) ||
      ((variant >> kLitVariantFogShift) & 3) != 1)
    variant &= ~kLitVariantVertexFog;
  if (variant == litVariant_ && lit_) return true;
  GlProgram* p = LitProgram(variant);
  if (!p) return false;
  lit_ = p;
  litVariant_ = variant;
  boundMaterial_ = nullptr;
  glUseProgram(p->id);
  if (p->passStamp != passStamp_) {
    p->passStamp = passStamp_;
    const CameraView& view = *passView_;
    const SceneLighting& l = *passLighting_;
    glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, &passLightVP_[0][0]);
    glUniform3f(p->cameraPos, view.position.x, view.position.y, view.position.z);
    glUniform3f(p->cameraForward, view.forward.x, view.forward.y, view.forward.z);
    const Vec3 ld = l.hasLight ? l.lightDirection : Vec3(0, -1, 0);
    const Color lc = l.hasLight ? l.lightColor : Color::Black();
    glUniform3f(p->lightDir, ld.x, ld.y, ld.z);
    glUniform3f(p->lightColor, lc.r, lc.g, lc.b);
    glUniform3f(p->ambient, l.ambient.r, l.ambient.g, l.ambient.b);
    glUniform3f(p->fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
    glUniform3f(p->fogParams, l.fogStart, l.fogEnd, l.fogDensity);
  }
  return true;
}

void GlDevice::DrawItems(const std::vector<DrawItem>& items, size_t base, bool transparent) {
  const GpuMesh* bound = nullptr;
  BlendMode blend = BlendMode::Opaque;
  for (size_t k = 0; k < items.size();) {
    const DrawItem& it = items[k];
    size_t j = k + 1;
    while (j < items.size() && items[j].material == it.material && items[j].mesh == it.mesh &&
           items[j].firstIndex == it.firstIndex && items[j].indexCount == it.indexCount &&
           items[j].fade == it.fade && items[j].variant == it.variant)
      ++j;
    if (transparent && it.material->blend != blend) {
      blend = it.material->blend;
      SetBlend(blend);
    }
    if (!UseLit(it.variant | frameVariantBits_)) {
      k = j;
      continue;
    }
    // A material may change between frames; the revision check in ApplyMaterial catches it.
    ApplyMaterial(*it.material);
    if (it.variant & kLitVariantFaded) glUniform1f(lit_->fade, it.fade);
    if (bound != it.mesh) {
      glBindVertexArray(it.mesh->vao);
      bound = it.mesh;
    }
    BindInstanceAttribs(base + k);
    const GLsizei count = static_cast<GLsizei>(j - k);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(it.firstIndex) * 4), count);
    ++stats_->drawCalls;
    stats_->triangles += static_cast<long>(it.indexCount / 3) * count;
    k = j;
  }
}

void GlDevice::SetBlend(BlendMode b) {
  if (b == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  if (b == BlendMode::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlDevice::DrawCamera(const CameraView& view, const SceneLighting& l,
                          const std::vector<int>& visible, Renderer::Impl& r) {
  stats_ = &r.stats;
  const int tw = useSceneFbo_ ? sceneW_ : outW_, th = useSceneFbo_ ? sceneH_ : outH_;
  const float sx = static_cast<float>(tw) / static_cast<float>(outW_),
              sy = static_cast<float>(th) / static_cast<float>(outH_);
  // Viewports are given top-left; GL counts rows from the bottom.
  const GLint vx = static_cast<GLint>(view.viewport.x * sx + 0.5f);
  const GLint vw = std::max(1, static_cast<GLint>(view.viewport.w * sx + 0.5f));
  const GLint vh = std::max(1, static_cast<GLint>(view.viewport.h * sy + 0.5f));
  const GLint vy = th - static_cast<GLint>(view.viewport.y * sy + 0.5f) - vh;
  auto bindTarget = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, useSceneFbo_ ? sceneFbo_ : outTarget_);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
  };

  shadowActive_ = quality_.shadows && l.hasLight && l.lightShadows &&
                  !profile_.Skips(GlProfile::kShadows);
  passLightVP_ = shadowActive_ ? LightViewProjection(view, l) : Mat4(1);
  passLinearFog_ = !profile_.Skips(GlProfile::kFog) && Clamp(l.fogMode, 0, 3) == 1;
  passFogStart_ = l.fogStart;
  passFogEnd_ = l.fogEnd;
  CollectItems(view, visible, r);
  UploadInstances(r);
  if (shadowActive_ && opaque_.empty()) {
    // Nothing casts: no map is drawn, so nothing may look one up.
    shadowActive_ = false;
    for (DrawItem& t : transparent_) t.variant &= ~kLitVariantShadows;
  }
  if (shadowActive_) ShadowPass(passLightVP_);

  bindTarget();
  const Camera& cam = *view.camera;
  glDepthMask(GL_TRUE);
  switch (cam.clearFlags) {
    case CameraClear::Sky:
      glClear(GL_DEPTH_BUFFER_BIT);
      if (!l.hasSettings) {
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      break;
    case CameraClear::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                   cam.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Nothing:
      break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glBindSampler(0, repeatSampler_);
  ++passStamp_;
  passView_ = &view;
  passLighting_ = &l;
  litVariant_ = -1;
  const int fog = profile_.Skips(GlProfile::kFog) ? 0 : Clamp(l.fogMode, 0, 3);
  frameVariantBits_ = fog << kLitVariantFogShift;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowActive_ ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  profile_.Begin(0);
  if (!profile_.Skips(GlProfile::kOpaque)) DrawItems(opaque_, 0, false);
  profile_.End(0);
  profile_.Begin(1);
  if (cam.clearFlags == CameraClear::Sky && l.hasSettings && !profile_.Skips(GlProfile::kSky))
    DrawSky(view, l, true);
  profile_.End(1);
  profile_.Begin(2);
  if (!transparent_.empty() && !profile_.Skips(GlProfile::kTransparent)) {
    glDepthMask(GL_FALSE);
    DrawItems(transparent_, opaque_.size(), true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  profile_.End(2);

  BuildEffects(view, visible, r);
  if (profile_.Skips(GlProfile::kEffects)) sprites_.clear();
  profile_.Begin(3);
  FlushSprites(view.viewProjection, true);
  profile_.End(3);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace tw
