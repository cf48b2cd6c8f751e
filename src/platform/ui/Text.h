// A canvas text label: a string with optional rich-text tags, colour, font size, alignment,
// wrapping and best fit.
#pragma once

#include "platform/render/TextAnchor.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Draw2D.h"
#include "platform/ui/Graphic.h"

namespace tw {


class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels do not block pointers unless asked to

  std::string text;
  float fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool wrap = true;
  // Best fit: the largest whole font size in [minSize, maxSize] whose lines fit the rectangle.
  bool bestFit = false;
  float minSize = 10;
  float maxSize = 40;

  // The styled runs of `text` in `color` (parsed again only when text, colour or the rich-text
  // switch changed).
  const std::vector<TextRun>& runs();
  // The runs as drawn: colours multiplied by `tint`, alpha also by `alpha` (cached likewise).
  const std::vector<TextRun>& DrawRuns(const Color& tint, float alpha);

 private:
  std::vector<TextRun> runs_, drawRuns_;
  Color drawTint_;
  float drawAlpha_ = -1;
  bool drawDirty_ = true;
  std::string parsedText_;
  Color parsedColor_;
  bool parsedRich_ = true;
  bool parsed_ = false;
};

TextAlign HorizontalAlign(TextAnchor a);
TextVAlign VerticalAlign(TextAnchor a);

// The pixel size best fit picks for these lines in a box, searching whole sizes between the
// pixel bounds; `measure` gives one line's size at a pixel size. Returns minPixels when nothing
// fits.
float BestFitPixelSize(const std::vector<std::string>& lines, Vec2 box, float minPixels,
                       float maxPixels,
                       const std::function<Vec2(std::string_view, float)>& measure);

// Recolours an authored text; an empty reference is left alone.
inline void Recolour(const Ref<Text>& t, const Color& c) {
  if (Text* text = t.get()) text->color = c;
}

}  // namespace tw
