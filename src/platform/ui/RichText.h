// Rich-text labels: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB>, <color=name> ... </color>
// and <b> ... </b>, nested, split into styled runs. Anything else that looks like a tag is text.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Draw2D.h"

namespace tw {

// Runs in order; adjacent runs of the same style are merged; empty runs are dropped. An
// unclosed tag styles the rest of the text; a closing tag with nothing open is shown as text.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor,
                                   bool baseBold = false);
// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a colour name ("red", "orange", ...).
std::optional<Color> ParseColorValue(std::string_view value);
// The text without its tags.
std::string StripRichText(std::string_view text);

}  // namespace tw
