// GL back-end: camera-facing and free-form quads for trails, particles and 3D text, and the 2D
// overlay, all drawn from one streamed vertex buffer in as few batches as textures allow.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/internal/GlDevice.h"

namespace tw {

namespace {
// Clamping comes first because converting a float outside the byte range to unsigned char is
// undefined. Adding 0.5 rounds to the nearest step: a channel of 0.5 gives 127.5 + 0.5 = 128, and
// 1 gives 255.5, which truncates to 255.
void Pack(unsigned char* out, const Color& c) {
  out[0] = static_cast<unsigned char>(Clamp01(c.r) * 255.0f + 0.5f);
  out[1] = static_cast<unsigned char>(Clamp01(c.g) * 255.0f + 0.5f);
  out[2] = static_cast<unsigned char>(Clamp01(c.b) * 255.0f + 0.5f);
  out[3] = static_cast<unsigned char>(Clamp01(c.a) * 255.0f + 0.5f);
}
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// Corners must run around the edge of the quad: a takes uv.xy and c, diagonally opposite, takes
// uv.zw. Only the last batch is ever extended, so draw order is call order, and textures A, B, A
// make three batches.
void GlDevice::PushQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& uv,
                        const Color& ca, const Color& cb, const Color& cc, const Color& cd,
                        GLuint tex, BlendMode blend) {
  // This happens before the batch comparison, so an opaque quad can join a transparent batch with
  // the same texture.
  if (blend == BlendMode::Opaque) blend = BlendMode::Transparent;
  // A new batch starts at the current vertex count, which is where this quad's first vertex is
  // about to land.
  if (spriteBatches_.empty() || spriteBatches_.back().texture != tex ||
      spriteBatches_.back().blend != blend)
    spriteBatches_.push_back({tex, blend, static_cast<GLint>(sprites_.size()), 0});
  SpriteVertex v[4];
  const Vec3* p[4] = {&a, &b, &c, &d};
  const Vec2 t[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  const Color* col[4] = {&ca, &cb, &cc, &cd};
  for (int i = 0; i < 4; ++i) {
    v[i].position[0] = p[i]->x;
    v[i].position[1] = p[i]->y;
    v[i].position[2] = p[i]->z;
    v[i].uv[0] = t[i].x;
    v[i].uv[1] = t[i].y;
    Pack(v[i].color, *col[i]);
  }
  // The two triangles share the a-c diagonal. Callers may wind corners either way, since
  // FlushSprites turns culling off.
  for (int i : {0, 1, 2, 0, 2, 3}) sprites_.push_back(v[i]);
  spriteBatches_.back().count += 6;
}

// Uploads everything queued by PushQuad, draws it batch by batch and empties both lists. With no
// vertices it returns before touching any GL state. stats_ must already point at a valid counter
// block.
void GlDevice::FlushSprites(const Mat4& matrix, bool depthTest) {
  if (sprites_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  const size_t bytes = sprites_.size() * sizeof(SpriteVertex);
  // Growth at least doubles: from 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives
  // 5000.
  if (bytes > spriteCapacity_) spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
  // Passing null gives the buffer fresh storage on each flush, so the driver need not wait for
  // earlier draws still reading the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sprites_.data());
  // The white texture stands for "no texture": those batches take the plain-colour program.
  for (GlProgram* p : {&sprite_, &solid_}) {
    glUseProgram(p->id);
    glUniformMatrix4fv(p->matrix, 1, GL_FALSE, &matrix[0][0]);
  }
  // Uniforms belong to a program, so the loop above set the matrix on both; it ended with solid_
  // in use, which this must match.
  const GlProgram* current = &solid_;
  glBindVertexArray(spriteVao_);
  glDisable(GL_CULL_FACE);
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  // Blended quads still test against the scene when asked, but must not write depth, or one would
  // cut holes in those drawn behind it later.
  glDepthMask(GL_FALSE);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, clampSampler_);
  for (const SpriteBatch& b : spriteBatches_) {
    SetBlend(b.blend);
    const GlProgram* want = b.texture == whiteTex_ ? &solid_ : &sprite_;
    if (want != current) {
      glUseProgram(want->id);
      current = want;
    }
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats_->drawCalls;
    stats_->triangles += b.count / 3;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  sprites_.clear();
  spriteBatches_.clear();
}

// Queues world-space quads for one view without drawing them; FlushSprites must follow with that
// view's matrix. The entries of visible are indexes into r.renderables.
void GlDevice::BuildEffects(const CameraView& view, const std::vector<int>& visible,
                            Renderer::Impl& r) {
  sprites_.clear();
  spriteBatches_.clear();
  const double now = r.world->time().time;
  // Order: trails on the ground first, then text, then glowing particles on top.
  for (int pass = 0; pass < 3; ++pass) {
    // Sprites write no depth, so queue order decides how they layer: by pass first, then by
    // position in the visible list.
    for (int idx : visible) {
      Renderable* rend = r.renderables[static_cast<size_t>(idx)];
      const float fade = Clamp01(rend->fade);
      if (fade <= 0) continue;
      if (pass == 0 && rend->kind() == RenderableKind::Trail) {
        auto& t = *static_cast<TrailRenderer*>(rend);
        const Material* mat = t.material.get();
        const GLuint tex = mat ? TextureFor(mat->mainTexture.get()) : whiteTex_;
        const BlendMode blend = mat ? mat->blend : BlendMode::Transparent;
        const Color tint = mat ? mat->color : Color::White();
        // The floor keeps the age division in style finite when the trail time is zero.
        const float life = std::max(1e-4f, t.time);
        // Turns a birth time into width and colour. With a life of 4 s, a point born 1 s ago is a
        // quarter of the way from start to end values; older than life, it holds the end values.
        auto style = [&](double born, float& width, Color& color) {
          float a = Clamp01(static_cast<float>((now - born) / life));
          width = Lerp(t.startWidth, t.endWidth, a);
          color = Mul(Lerp(t.startColor, t.endColor, a), tint);
          color.a *= fade;
        };
        const int n = t.positionCount();
        // The newest stretch reaches the object itself while it is emitting.
        const Vec3 headPos = rend->gameObject()->transform().position();
        // Three points while emitting give a total of 4, so three segments, the last running from
        // point 2 to the object. Without emitting there are two.
        const int total = n + (t.emitting && n > 0 ? 1 : 0);
        for (int i = 0; i + 1 < total; ++i) {
          const TrailRenderer::Point& p0 = t.point(i);
          // True only while emitting. It has to be checked before reading point i + 1, which does
          // not exist for the head segment.
          const bool headSeg = i + 1 == n;
          if (!headSeg && t.point(i + 1).gapBefore) continue;
          const Vec3 a = p0.position, b = headSeg ? headPos : t.point(i + 1).position;
          const Vec3 dir = b - a;
          // An object resting on its newest point gives a segment with no direction.
          if (glm::dot(dir, dir) < 1e-10f) continue;
          // Flat trails widen across the path, at right angles to the stored up vector; others
          // widen at right angles to the line of sight, so the ribbon faces the camera.
          Vec3 side = t.alignment == TrailAlignment::Flat ? glm::cross(p0.up, dir)
                                                          : glm::cross(dir, view.position - a);
          const float len = glm::length(side);
          // The cross product vanishes when its two vectors are parallel, for example when looking
          // straight along the segment, and dividing by its length would fail.
          if (len < 1e-8f) continue;
          side /= len;
          float w0, w1;
          Color c0, c1;
          style(p0.born, w0, c0);
          // The head counts as born now, so it has age zero and the start width and colour.
          style(headSeg ? now : t.point(i + 1).born, w1, c1);
          // Marks on the road sit a hair above it so they do not flicker into it.
          const Vec3 lift = t.alignment == TrailAlignment::Flat ? p0.up * 0.01f : Vec3(0);
          // Each end uses its own age, so width and colour blend along the segment. The texture
          // spans the width in u and repeats in full on every segment in v.
          PushQuad(a - side * (w0 * 0.5f) + lift, a + side * (w0 * 0.5f) + lift,
                   b + side * (w1 * 0.5f) + lift, b - side * (w1 * 0.5f) + lift, Vec4(0, 0, 1, 1),
                   c0, c0, c1, c1, tex, blend);
        }
      } else if (pass == 1 && rend->kind() == RenderableKind::Text && r.text) {
        auto& t = *static_cast<TextMesh*>(rend);
        const std::vector<float>& g = t.glyphs_;
        if (g.empty()) continue;
        const GLuint tex = AtlasTexture(*r.text);
        const Mat4 m = rend->gameObject()->transform().localToWorldMatrix();
        Color color = t.color;
        color.a *= fade;
        // Each glyph takes eight floats: two opposite corners, then their two texture corners. An
        // incomplete group at the end is ignored.
        for (size_t k = 0; k + 7 < g.size(); k += 8) {
          const Vec3 a = Vec3(m * Vec4(g[k], g[k + 1], 0, 1)),
                     b = Vec3(m * Vec4(g[k + 2], g[k + 1], 0, 1));
          const Vec3 c = Vec3(m * Vec4(g[k + 2], g[k + 3], 0, 1)),
                     d = Vec3(m * Vec4(g[k], g[k + 3], 0, 1));
          PushQuad(a, b, c, d, Vec4(g[k + 4], g[k + 5], g[k + 6], g[k + 7]), color, color, color,
                   color, tex, BlendMode::Transparent);
        }
      } else if (pass == 2 && rend->kind() == RenderableKind::Particles) {
        auto& ps = *static_cast<ParticleSystem*>(rend);
        const Material* mat = ps.material.get();
        const GLuint tex = mat && mat->mainTexture ? TextureFor(mat->mainTexture.get()) : dotTex_;
        const bool local = ps.simulationSpace == ParticleSpace::Local;
        const Mat4 m = local ? rend->gameObject()->transform().localToWorldMatrix() : Mat4(1);
        for (const ParticleSystem::Particle& p : ps.particles()) {
          // Local particles follow the object through its matrix. Only the centre is transformed,
          // so the object's scale does not change the particle size.
          const Vec3 c = local ? Vec3(m * Vec4(p.position, 1)) : p.position;
          const float h = ps.SizeAt(p) * 0.5f;
          if (h <= 0) continue;
          Color col = ps.ColorAt(p);
          col.a *= fade;
          const Vec3 rx = view.right * h, uy = view.up * h;
          // The v range is flipped so that v = 0 lies on the camera's up side.
          PushQuad(c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, Vec4(0, 1, 1, 0), col, col,
                   col, col, tex, ps.blend);
        }
      }
    }
  }
}

// Draws commands in list order, later ones on top, in pixel coordinates. The output target and
// viewport are set even when the list is empty.
void GlDevice::DrawOverlay(std::span<const Draw2DCommand> cmds, Renderer::Impl& r) {
  stats_ = &r.stats;
  glBindFramebuffer(GL_FRAMEBUFFER, outTarget_);
  glViewport(0, 0, outW_, outH_);
  glDisable(GL_SCISSOR_TEST);
  if (cmds.empty()) return;
  sprites_.clear();
  spriteBatches_.clear();
  // Plain quads take the plain-colour program (through the white texture): a texture lookup
  // per pixel would cost more than the extra batches between panels and their text.
  const GLuint atlas = r.text ? AtlasTexture(*r.text) : whiteTex_;
  const Vec4 solidUv(0.5f, 0.5f, 0.5f, 0.5f);
  for (const Draw2DCommand& c : cmds) {
    if (c.kind == Draw2DCommand::Kind::Quad) {
      const Rect& q = c.rect;
      const GLuint tex = c.texture ? TextureFor(c.texture) : whiteTex_;
      PushQuad(Vec3(q.x, q.y, 0), Vec3(q.x + q.w, q.y, 0), Vec3(q.x + q.w, q.y + q.h, 0),
               Vec3(q.x, q.y + q.h, 0), c.texture ? c.uv : solidUv, c.color, c.color, c.color,
               c.color, tex, BlendMode::Transparent);
    } else if (r.text) {
      r.text->Layout(c.runs, c.pixelSize, c.rect, c.align, c.valign, c.wrap, 1.0f, placed_);
      for (const TextEngine::Placed& g : placed_) {
        const Rect& q = g.quad;
        PushQuad(Vec3(q.x, q.y, 0), Vec3(q.x + q.w, q.y, 0), Vec3(q.x + q.w, q.y + q.h, 0),
                 Vec3(q.x, q.y + q.h, 0), g.uv, g.color, g.color, g.color, g.color, atlas,
                 BlendMode::Transparent);
      }
    }
  }
  // New glyphs may have been added while laying out: upload before drawing.
  if (r.text) AtlasTexture(*r.text);
  // Bottom and top are swapped so y grows downwards: pixel (0, 0) maps to clip (-1, 1), and
  // (outW_, outH_) to (1, -1).
  const Mat4 ortho =
      glm::ortho(0.0f, static_cast<float>(outW_), static_cast<float>(outH_), 0.0f, -1.0f, 1.0f);
  // Without vertices FlushSprites returns at once, while the profiler pair still runs. The
  // leftover batches are cleared before the next quads are queued.
  if (profile_.Skips(GlProfile::kOverlay)) sprites_.clear();
  profile_.Begin(4);
  FlushSprites(ortho, false);
  profile_.End(4);
  // FlushSprites leaves spriteVao_ bound; unbinding it keeps later vertex setup from changing it.
  glBindVertexArray(0);
}

}  // namespace tw
