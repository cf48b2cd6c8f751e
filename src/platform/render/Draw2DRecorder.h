// Draw2D as a list of commands: what the canvas UI queued in a frame. The GL back-end draws the
// list; the headless back-end only keeps it, so tests can see what would have been drawn.
#pragma once

#include <span>
#include <vector>

#include "platform/render/Draw2D.h"

namespace tw {

class TextEngine;

struct Draw2DCommand {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  Rect rect;
  Color color;
  const Texture* texture = nullptr;  // valid for the frame it was queued in
  Vec4 uv{0, 0, 1, 1};
  // Text
  std::vector<TextRun> runs;
  float pixelSize = 0;
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = false;
};

class Draw2DRecorder : public Draw2D {
 public:
  // `text` measures text (may be null: a rough estimate of 0.55 em per character).
  Draw2DRecorder(TextEngine* text, Vec2 surface) : text_(text), surface_(surface) {}
  Vec2 surfaceSize() const override { return surface_; }
  void SetSurfaceSize(Vec2 s) { surface_ = s; }
  void SetTextEngine(TextEngine* text) { text_ = text; }
  void Quad(const Rect& r, const Color& c, const Texture* texture = nullptr,
            const Vec4& uv = Vec4(0, 0, 1, 1)) override;
  void QuadFilled(const Rect& r, const Color& c, const Texture* texture, float fill) override;
  void Text(const Rect& box, const std::vector<TextRun>& runs, float pixelSize, TextAlign align,
            TextVAlign valign, bool wrap) override;
  Vec2 MeasureText(std::string_view text, float pixelSize, bool bold) override;

  // The commands queued so far. Storage is kept between frames so a steady UI allocates nothing.
  std::span<const Draw2DCommand> commands() const { return {commands_.data(), used_}; }
  // Swaps the queue with another buffer (the renderer's "last frame") and empties this one.
  void SwapInto(std::vector<Draw2DCommand>& other, size_t& otherCount);
  void Clear() { used_ = 0; }

 private:
  Draw2DCommand& Next();
  TextEngine* text_;
  Vec2 surface_;
  std::vector<Draw2DCommand> commands_;
  size_t used_ = 0;
};

}  // namespace tw
