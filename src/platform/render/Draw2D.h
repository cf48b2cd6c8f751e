// Screen-space 2D drawing used by the canvas UI and the immediate-mode texture call: coloured
// and textured quads and text, in pixels with (0, 0) at the top-left of the window.
// The GL renderer implements it; the headless back-end records the calls for tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tw {

// A 2D image in CPU memory (RGBA8) that the renderer uploads on first use. Sprites and UI
// images refer to one. Owned by the resource store or by whoever made it.
class Texture : public Object {
 public:
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // width * height * 4
  std::string name;
  unsigned revision = 0;  // bump after changing pixels so the GPU copy is refreshed
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// One run of text with a style, the unit rich text is split into.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
};

class Draw2D {
 public:
  virtual ~Draw2D() = default;
  // Pixel size of the surface drawn on.
  virtual Vec2 surfaceSize() const = 0;
  // A filled quad; `texture` may be null (plain colour). uv is (u0, v0, u1, v1).
  virtual void Quad(const Rect& r, const Color& c, const Texture* texture = nullptr,
                    const Vec4& uv = Vec4(0, 0, 1, 1)) = 0;
  // A quad filled horizontally up to `fill` (0..1), for fill-amount images.
  virtual void QuadFilled(const Rect& r, const Color& c, const Texture* texture, float fill) = 0;
  // Text laid out inside `box`, wrapping at its width when `wrap`; `pixelSize` is the font size.
  virtual void Text(const Rect& box, const std::vector<TextRun>& runs, float pixelSize,
                    TextAlign align, TextVAlign valign, bool wrap) = 0;
  // Size in pixels of one line of text at the size.
  virtual Vec2 MeasureText(std::string_view text, float pixelSize, bool bold) = 0;
};

}  // namespace tw
