// Glyphs from DejaVu Sans (regular and bold) rasterised by FreeType into one atlas, and the
// text layout shared by the 2D overlay, 3D text meshes and text measuring. CPU only: the GL
// back-end uploads the atlas when its revision changes.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Draw2D.h"

namespace tw {

class TextEngine {
 public:
  static constexpr int kBaseSize = 48;     // pixels the glyphs are rasterised at
  static constexpr int kAtlasSize = 1024;  // texels per side, one byte each (coverage)

  struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas rectangle, 0..1 (v down)
    float width = 0, height = 0;           // bitmap size at kBaseSize
    float left = 0, top = 0;               // bitmap offset from the pen (top is above the baseline)
    float advance = 0;
  };

  // A glyph quad placed by Layout, in pixels at the requested size, relative to the box.
  struct Placed {
    Rect quad;
    Vec4 uv;
    Color color;
  };

  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // False when the fonts could not be loaded (logged once); text then draws nothing and is
  // measured by estimate.
  bool ok() const { return faces_[0] != nullptr; }

  const Glyph& GetGlyph(char32_t codepoint, bool bold);
  // Line metrics at kBaseSize.
  float ascender() const { return ascender_; }
  float lineHeight() const { return lineHeight_; }

  // Lays out styled runs in `box` (pixels). '\n' breaks lines; `wrap` also breaks at spaces to
  // fit the box width. Glyphs are appended to `out` (cleared first); `blockSize` gets the
  // size of the laid-out block.
  void Layout(const std::vector<TextRun>& runs, float pixelSize, const Rect& box, TextAlign align,
              TextVAlign valign, bool wrap, float lineSpacing, std::vector<Placed>& out,
              Vec2* blockSize = nullptr);
  // One line's size in pixels (no wrapping; '\n' counts as a line break).
  Vec2 Measure(std::string_view text, float pixelSize, bool bold);

  const std::vector<uint8_t>& atlas() const { return atlas_; }
  // Bumped when glyphs are added (upload) or the atlas was started over.
  unsigned atlasRevision() const { return revision_; }
  // Bumped when the atlas was started over (every glyph moved).
  unsigned resetCount() const { return resets_; }

 private:
  bool Rasterise(char32_t cp, bool bold, Glyph& g);
  void ResetAtlas();

  void* library_ = nullptr;              // FT_Library
  void* faces_[2] = {nullptr, nullptr};  // FT_Face regular, bold
  std::vector<uint8_t> atlas_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  unsigned revision_ = 1;
  unsigned resets_ = 0;
  float ascender_ = kBaseSize * 0.76f, lineHeight_ = kBaseSize * 1.17f;

  // A copy of the glyph, not a pointer: a full atlas starting over mid-layout frees them.
  struct Char {
    char32_t cp;
    Glyph glyph;
    bool hasGlyph;
    Color color;
    float advance;
  };
  std::vector<Char> chars_;  // scratch, kept between calls
  std::vector<std::pair<size_t, size_t>> lines_;
};

// Decodes one UTF-8 code point at `i` (advancing it); invalid bytes read as U+FFFD.
char32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace tw
