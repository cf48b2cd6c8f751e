// Rich-text parsing: colour and bold tags, nesting, and malformed tags shown as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

using namespace tw;

namespace {
// Feeds tagged strings to the rich-text parser and compares the resulting runs with expected ones,
// field by field. A table covers tags, nesting and malformed input with a white, non-bold base
// style; a second test covers another base style, tag stripping and colour values parsed on their
// own.
struct ExpectRun {
  std::string text;
  Color color;
  bool bold;
};
// Also passed to the parser as the base colour, so it marks text outside any colour tag.
const Color W = Color::White();
const Color R{1, 0, 0, 1};
const Color G{0, 1, 0, 1};
// The alpha byte 80 in hex is 128 of 255, hence not exactly one half.
const Color Half{1, 0, 0, 128 / 255.0f};
const Color Orange{1, 165 / 255.0f, 0, 1};
}  // namespace

TEST(RichText, ParsesTagsIntoRuns) {
  struct Case {
    const char* text;
    std::vector<ExpectRun> runs;
  };
  // Rules the rows pin down: a closing colour tag restores the enclosing colour, an unclosed tag
  // lasts to the end of the string, and a tag pair with nothing inside yields no run. An unknown
  // or malformed tag stays in the text, and so does its closing tag, without splitting the run.
  const Case cases[] = {
      {"plain", {{"plain", W, false}}},
      {"", {}},
      {"<color=#FF0000>red</color> white", {{"red", R, false}, {" white", W, false}}},
      {"<color=#ff000080>half</color>", {{"half", Half, false}}},
      {"<color=#F00>short</color>", {{"short", R, false}}},
      {"<color=red>named</color>", {{"named", R, false}}},
      {"<color=\"orange\">quoted</color>", {{"quoted", Orange, false}}},
      {"<b>bold</b> not", {{"bold", W, true}, {" not", W, false}}},
      {"<color=red>a<color=#00FF00>b</color>c</color>",
       {{"a", R, false}, {"b", G, false}, {"c", R, false}}},
      {"<b><color=red>x</color></b>", {{"x", R, true}}},
      {"<color=red>unclosed", {{"unclosed", R, false}}},
      {"stray</color> tag", {{"stray</color> tag", W, false}}},
      {"stray</b>", {{"stray</b>", W, false}}},
      {"<color=nocolour>x</color>", {{"<color=nocolour>x</color>", W, false}}},
      {"<color=#12345>x", {{"<color=#12345>x", W, false}}},
      {"<i>italic</i>", {{"<i>italic</i>", W, false}}},
      {"a < b > c", {{"a < b > c", W, false}}},
      {"open <", {{"open <", W, false}}},
      {"<B>caps</B>", {{"caps", W, true}}},
      {"<color=red></color>x", {{"x", W, false}}},
      {"1<color=red>2</color>3", {{"1", W, false}, {"2", R, false}, {"3", W, false}}},
  };
  for (const Case& c : cases) {
    std::vector<TextRun> got = ParseRichText(c.text, W);
    // Must be an ASSERT, since the loop below indexes both lists by the same i. A mismatch ends
    // the test, so later rows are not tried.
    ASSERT_EQ(got.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.runs[i].text) << c.text;
      EXPECT_NEAR(got[i].color.r, c.runs[i].color.r, 1e-6f) << c.text;
      EXPECT_NEAR(got[i].color.g, c.runs[i].color.g, 1e-6f) << c.text;
      EXPECT_NEAR(got[i].color.b, c.runs[i].color.b, 1e-6f) << c.text;
      EXPECT_NEAR(got[i].color.a, c.runs[i].color.a, 1e-6f) << c.text;
      EXPECT_EQ(got[i].bold, c.runs[i].bold) << c.text;
    }
  }
}

TEST(RichText, BaseStyleAndStripping) {
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  // The third argument makes the base style bold; the colour tag changes only the colour, so both
  // runs stay bold.
  auto runs = ParseRichText("a<color=red>b</color>", grey, true);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].color, grey);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(StripRichText("<b>12</b> <color=#FFFFFF>km</color>"), "12 km");
  // The length is right but G is not a hex digit, so no colour comes back.
  EXPECT_FALSE(ParseColorValue("#GG0000").has_value());
  EXPECT_FALSE(ParseColorValue("").has_value());
  // Colour names are accepted with a capital letter too.
  EXPECT_EQ(ParseColorValue("Yellow"), Color(1, 1, 0, 1));
}
