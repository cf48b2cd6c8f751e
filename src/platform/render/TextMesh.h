// Text drawn in the 3D scene (floating scores, checkpoint messages, the legacy garage's
// labels), from the renderer's glyph atlas. It faces -z of its object: a camera looking along
// the object's +z reads it.
#pragma once

#include <string>
#include <vector>

#include "platform/render/Draw2D.h"
#include "platform/render/TextAnchor.h"
#include "platform/render/Renderable.h"

namespace tw {

// Which point of the text block sits at the object's origin.

class TextMesh : public Renderable {
 public:
  TextMesh() : Renderable(RenderableKind::Text) {}
  std::string text;
  Color color = Color::White();
  // Points; 0 means 13. One line is characterSize * fontSize / 10 scene units tall.
  int fontSize = 0;
  float characterSize = 1.0f;
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlign alignment = TextAlign::Center;
  bool bold = false;

  // Height in scene units of one line.
  float lineHeight() const;
  bool WorldBounds(Bounds& out) const override;

 private:
  friend class Renderer;
  friend class GlDevice;
  // The glyphs laid out last (local quads x0 y0 x1 y1 and uv u0 v0 u1 v1, scene units) and the
  // inputs they were made from; the renderer lays the text out again when any changes.
  std::vector<float> glyphs_;
  Vec2 blockSize_{0, 0};
  std::string laidText_;
  float laidHeight_ = -1, laidSpacing_ = -1;
  int laidAnchor_ = -1, laidAlign_ = -1, laidBold_ = -1;
  unsigned laidAtlas_ = ~0u;
};

}  // namespace tw
