// Text labels: run caching, alignment and best fit.
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/TypeRegistry.h"
#include "platform/ui/RichText.h"

namespace tw {

// Turns a label's string into coloured runs through two chained caches, and makes the alignment
// and font-size choices that drawing needs. runs() parses again when the text, colour or rich-text
// switch differs from what it last parsed, and then marks the tinted copy stale. DrawRuns() calls
// runs() first so that it sees this mark, and rebuilds its copy when the mark, tint or alpha
// requires it. Both return references to members, so a later call may change what a caller still
// holds.
const std::vector<TextRun>& Text::runs() {
  if (!parsed_ || parsedText_ != text || !(parsedColor_ == color) || parsedRich_ != richText) {
    if (richText) {
      runs_ = ParseRichText(text, color);
    } else {
      runs_.clear();
      if (!text.empty()) runs_.push_back({text, color, false});
    }
    parsedText_ = text;
    parsedColor_ = color;
    parsedRich_ = richText;
    parsed_ = true;
    drawDirty_ = true;
  }
  return runs_;
}

const std::vector<TextRun>& Text::DrawRuns(const Color& tint, float alpha) {
  runs();
  if (drawDirty_ || !(drawTint_ == tint) || drawAlpha_ != alpha) {
    // Tinting a fresh copy leaves runs_ untinted, so successive tints do not compound.
    drawRuns_ = runs_;
    for (TextRun& r : drawRuns_) {
      r.color = ColorMul(r.color, tint);
      r.color.a *= alpha;
    }
    drawTint_ = tint;
    drawAlpha_ = alpha;
    drawDirty_ = false;
  }
  return drawRuns_;
}

TextAlign HorizontalAlign(TextAnchor a) {
  // Relies on the enum running row by row, three to a row: value 5 gives column 2 (right) here and
  // row 1 (middle) in VerticalAlign().
  switch (static_cast<int>(a) % 3) {
    case 0:
      return TextAlign::Left;
    case 1:
      return TextAlign::Center;
    default:
      return TextAlign::Right;
  }
}

TextVAlign VerticalAlign(TextAnchor a) {
  switch (static_cast<int>(a) / 3) {
    case 0:
      return TextVAlign::Top;
    case 1:
      return TextVAlign::Middle;
    default:
      return TextVAlign::Bottom;
  }
}

float BestFitPixelSize(const std::vector<std::string>& lines, Vec2 box, float minPixels,
                       float maxPixels,
                       const std::function<Vec2(std::string_view, float)>& measure) {
  // Bounds round inward to whole sizes, so 10.4 to 20.7 searches 11 to 20; hi never drops below
  // lo.
  int lo = static_cast<int>(std::ceil(std::max(1.0f, minPixels)));
  int hi = static_cast<int>(std::floor(std::max(static_cast<float>(lo), maxPixels)));
  auto fits = [&](int px) {
    float height = 0;
    for (const std::string& l : lines) {
      Vec2 s = measure(l, static_cast<float>(px));
      if (s.x > box.x) return false;
      height += s.y;
    }
    return height <= box.y;
  };
  if (!fits(lo)) return static_cast<float>(lo);
  // Sizes that fit form a prefix: find its end.
  while (lo < hi) {
    // The midpoint rounds up so that lo = mid always advances: with lo 10 and hi 11, rounding down
    // would pick 10 forever.
    int mid = lo + (hi - lo + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  return static_cast<float>(lo);
}

TW_COMPONENT_BASED(Text, Graphic) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("richText", &Text::richText);
  t.Field("wrap", &Text::wrap);
  t.Field("bestFit", &Text::bestFit);
  t.Field("minSize", &Text::minSize);
  t.Field("maxSize", &Text::maxSize);
}

// TextAnchor's names are registered with the 3D text, which shares the enum.

}  // namespace tw
