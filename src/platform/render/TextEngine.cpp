// FreeType glyph atlas and text layout.
#include "platform/render/internal/TextEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "platform/core/Log.h"

namespace tw {

namespace {
// Turns UTF-8 text into positioned glyph quads. Layout and Measure decode code points and ask
// GetGlyph for each glyph, which Rasterise draws with FreeType into one shared atlas on first use.
// Bitmaps exist at kBaseSize only, and other sizes come from scaling the quads. A glyph that does
// not go in makes the atlas start afresh, so texture coordinates handed out before are then stale:
// resets_ counts these restarts, while revision_ also counts each glyph added.
const char* const kFontPaths[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr int kPad = 3;  // texels between glyphs, so mipmaps and filtering do not bleed
}  // namespace

// Needs i < s.size(). Malformed input yields U+FFFD and moves on by one byte, so decoding picks up
// again at the next valid lead byte. Example: C3 A9 gives extra 1, 0xC3 & 0x1F = 3, then (3 << 6)
// | 0x29 = 0xE9.
char32_t NextCodepoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return c;
  }
  // i + extra is the index of the sequence's last byte, so this also catches a sequence cut off by
  // the end of the text.
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

TextEngine::TextEngine() : atlas_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    Log::Error("text: FreeType could not start; text will not be drawn");
    return;
  }
  library_ = lib;
  for (int b = 0; b < 2; ++b) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib, kFontPaths[b], 0, &face) != 0) {
      Log::Error("text: cannot load the font {} (install fonts-dejavu-core)", kFontPaths[b]);
      if (b == 1 && faces_[0]) continue;  // bold falls back to regular
      return;
    }
    FT_Set_Pixel_Sizes(face, 0, kBaseSize);
    faces_[b] = face;
  }
  // Both slots may now hold the same face, which is why the destructor compares them before
  // releasing the bold one.
  if (!faces_[1]) faces_[1] = faces_[0];
  FT_Face f = static_cast<FT_Face>(faces_[0]);
  // FreeType gives these metrics in 1/64 pixel: 1920 means 30 pixels.
  ascender_ = static_cast<float>(f->size->metrics.ascender) / 64.0f;
  lineHeight_ = static_cast<float>(f->size->metrics.height) / 64.0f;
  // A solid texel block at the corner: quads without a texture can sample it.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) atlas_[static_cast<size_t>(y) * kAtlasSize + x] = 255;
  penX_ = 4 + kPad;
}

// Faces go before the library, because FT_Done_FreeType destroys the faces it still owns.
TextEngine::~TextEngine() {
  if (faces_[1] && faces_[1] != faces_[0]) FT_Done_Face(static_cast<FT_Face>(faces_[1]));
  if (faces_[0]) FT_Done_Face(static_cast<FT_Face>(faces_[0]));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Also ends the life of every reference GetGlyph has returned, since the map is emptied.
void TextEngine::ResetAtlas() {
  std::fill(atlas_.begin(), atlas_.end(), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) atlas_[static_cast<size_t>(y) * kAtlasSize + x] = 255;
  glyphs_.clear();
  penX_ = 4 + kPad;
  penY_ = 1;
  // The solid block's height, so the next row clears the block even if only tiny glyphs were
  // placed: 1 + 4 + 3 = 8.
  rowHeight_ = 4;
  ++revision_;
  ++resets_;
}

// Fills the atlas in rows from left to right, each as tall as its tallest glyph. With the pen at
// 7, a glyph 20 wide moves it to 30; a row at y 1 holding a glyph 30 high puts the next row at 34.
// On false no texel has been written and g is unchanged.
bool TextEngine::Rasterise(char32_t cp, bool bold, Glyph& g) {
  FT_Face face = static_cast<FT_Face>(faces_[bold ? 1 : 0]);
  if (!face) return false;
  FT_UInt index = FT_Get_Char_Index(face, cp);
  // Index 0 means the font lacks the character. If it lacks U+FFFD too, index 0 stays and draws
  // the font's own missing-glyph shape.
  if (index == 0 && cp != 0xFFFD) index = FT_Get_Char_Index(face, 0xFFFD);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  if (penX_ + w + kPad > kAtlasSize) {
    penX_ = kPad;
    penY_ += rowHeight_ + kPad;
    rowHeight_ = 0;
  }
  if (penY_ + h + kPad > kAtlasSize) return false;  // full: the caller starts over
  // Copied row by row because the bitmap's pitch may differ from its width.
  for (int y = 0; y < h; ++y)
    std::memcpy(&atlas_[static_cast<size_t>(penY_ + y) * kAtlasSize + penX_],
                bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, static_cast<size_t>(w));
  const float inv = 1.0f / kAtlasSize;
  g.u0 = penX_ * inv;
  g.v0 = penY_ * inv;
  g.u1 = (penX_ + w) * inv;
  g.v1 = (penY_ + h) * inv;
  g.width = static_cast<float>(w);
  g.height = static_cast<float>(h);
  g.left = static_cast<float>(slot->bitmap_left);
  g.top = static_cast<float>(slot->bitmap_top);
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  penX_ += w + kPad;
  rowHeight_ = std::max(rowHeight_, h);
  ++revision_;
  return true;
}

// The reference holds only until the next atlas restart, which a later call can cause, so copy the
// glyph if it must outlive that.
const TextEngine::Glyph& TextEngine::GetGlyph(char32_t cp, bool bold) {
  static const Glyph none{};
  if (!ok()) return none;
  // Regular and bold share the map, with the low bit telling them apart: 'A' (65) is 130 regular
  // and 131 bold.
  const uint64_t key = (static_cast<uint64_t>(cp) << 1) | (bold ? 1u : 0u);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  if (!Rasterise(cp, bold, g)) {
    ResetAtlas();
    // A failure on the empty atlas is final: the default glyph is cached below, so the character
    // is not tried again until the next restart.
    if (!Rasterise(cp, bold, g)) g = Glyph{};
  }
  return glyphs_.emplace(key, g).first->second;
}

// Results share the box's coordinates, with y down. chars_ and lines_ are scratch members reused
// by each call.
void TextEngine::Layout(const std::vector<TextRun>& runs, float pixelSize, const Rect& box,
                        TextAlign align, TextVAlign valign, bool wrap, float lineSpacing,
                        std::vector<Placed>& out, Vec2* blockSize) {
  out.clear();
  if (pixelSize <= 0) {
    if (blockSize) *blockSize = Vec2(0);
    return;
  }
  const float scale = pixelSize / kBaseSize;
  const float estimate = 0.55f * kBaseSize;  // advance without fonts
  // Collect the characters; an atlas restart moves glyphs already collected, so collect again
  // then (text needing more than a whole atlas keeps some stale glyphs for this one layout).
  for (int attempt = 0; attempt < 2; ++attempt) {
    const unsigned resetsBefore = resets_;
    chars_.clear();
    for (const TextRun& run : runs) {
      for (size_t i = 0; i < run.text.size();) {
        char32_t cp = NextCodepoint(run.text, i);
        if (cp == '\r') continue;
        const bool has = cp != '\n' && ok();
        // Copied, not referenced, because a later character may restart the atlas and empty the
        // map.
        const Glyph g = has ? GetGlyph(cp, run.bold) : Glyph{};
        float adv = cp == '\n' ? 0 : (has ? g.advance : estimate) * scale;
        chars_.push_back({cp, g, has, run.color, adv});
      }
    }
    if (resets_ == resetsBefore) break;
  }
  // Line breaking.
  lines_.clear();
  // Lines are half-open index ranges into chars_; SIZE_MAX means no space seen yet on this line.
  size_t lineStart = 0, lastSpace = SIZE_MAX;
  float x = 0;
  for (size_t i = 0; i < chars_.size(); ++i) {
    const Char& c = chars_[i];
    if (c.cp == '\n') {
      lines_.emplace_back(lineStart, i);
      lineStart = i + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      continue;
    }
    if (c.cp == ' ') lastSpace = i;
    x += c.advance;
    // Spaces may hang over the edge without forcing a break, and i > lineStart keeps at least one
    // character on each line, however narrow the box.
    if (wrap && box.w > 0 && x > box.w && i > lineStart && c.cp != ' ') {
      // Breaks at the last space, which is dropped, or else inside the word before i. Example: "ab
      // cd" with advances of 10 in a box 35 wide overflows at 'c' (40), giving the line [0, 2) and
      // a new start at 3.
      size_t breakAt = lastSpace != SIZE_MAX && lastSpace > lineStart ? lastSpace : i;
      lines_.emplace_back(lineStart, breakAt);
      lineStart = breakAt == i ? i : breakAt + 1;
      lastSpace = SIZE_MAX;
      x = 0;
      // Characters after the break were already passed by the loop, so their advances are added up
      // again for the new line.
      for (size_t k = lineStart; k <= i; ++k) x += chars_[k].advance;
    }
  }
  // Added unconditionally, so empty text, or text ending in a newline, has a last empty line that
  // counts towards the height.
  lines_.emplace_back(lineStart, chars_.size());

  const float lineH = lineHeight_ * scale * lineSpacing;
  const float blockH = lineH * static_cast<float>(lines_.size());
  float blockW = 0;
  for (auto [a, b] : lines_) {
    float w = 0;
    for (size_t k = a; k < b; ++k) w += chars_[k].advance;
    // Trailing spaces do not count towards alignment.
    for (size_t k = b; k > a && chars_[k - 1].cp == ' '; --k) w -= chars_[k - 1].advance;
    blockW = std::max(blockW, w);
  }
  if (blockSize) *blockSize = Vec2(blockW, blockH);
  float y0 = box.y;
  if (valign == TextVAlign::Middle) y0 = box.y + (box.h - blockH) * 0.5f;
  if (valign == TextVAlign::Bottom) y0 = box.y + box.h - blockH;
  for (size_t li = 0; li < lines_.size(); ++li) {
    auto [a, b] = lines_[li];
    float w = 0;
    for (size_t k = a; k < b; ++k) w += chars_[k].advance;
    for (size_t k = b; k > a && chars_[k - 1].cp == ' '; --k) w -= chars_[k - 1].advance;
    float pen = box.x;
    if (align == TextAlign::Center) pen = box.x + (box.w - w) * 0.5f;
    if (align == TextAlign::Right) pen = box.x + box.w - w;
    // Half of the extra line spacing goes above the text: a natural height of 20 with spacing 1.5
    // gives lineH 30 and shifts the baseline down by 5.
    const float baseline = y0 + lineH * static_cast<float>(li) + (ascender_ * scale) +
                           (lineH - lineHeight_ * scale) * 0.5f;
    for (size_t k = a; k < b; ++k) {
      const Char& c = chars_[k];
      // Glyphs without a bitmap, such as spaces, make no quad but still move the pen.
      if (c.hasGlyph && c.glyph.width > 0) {
        Placed p;
        p.quad = {pen + c.glyph.left * scale, baseline - c.glyph.top * scale, c.glyph.width * scale,
                  c.glyph.height * scale};
        p.uv = Vec4(c.glyph.u0, c.glyph.v0, c.glyph.u1, c.glyph.v1);
        p.color = c.color;
        out.push_back(p);
      }
      pen += c.advance;
    }
  }
}

// Size of the text without wrapping; unlike in Layout, trailing spaces count towards the width and
// no line spacing applies. Empty text is one line high.
Vec2 TextEngine::Measure(std::string_view text, float pixelSize, bool bold) {
  const float scale = pixelSize / kBaseSize;
  float w = 0, best = 0;
  int lines = 1;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      best = std::max(best, w);
      w = 0;
      ++lines;
      continue;
    }
    // Measuring also rasterises glyphs not yet cached, so it can change or restart the atlas.
    w += (ok() ? GetGlyph(cp, bold).advance : 0.55f * kBaseSize) * scale;
  }
  return {std::max(best, w), lineHeight_ * scale * static_cast<float>(lines)};
}

}  // namespace tw
