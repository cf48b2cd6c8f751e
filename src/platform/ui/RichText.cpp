// Parsing of the rich-text tags.
#include "platform/ui/RichText.h"

#include <cctype>
#include <string>

namespace tw {
namespace {

// Splits marked-up text into runs of one colour and weight. The parser walks the text once,
// keeping a stack of open colours and a count of open bold tags; each accepted tag first flushes
// the text before it in the old style, then changes the style. Tags that cannot be read, or that
// close nothing, stay in the text. Stripping uses the same parser, so it removes exactly the tags
// that styling would consume.
struct NamedColor {
  std::string_view name;
  unsigned rgba;
};

constexpr NamedColor kNamed[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},   {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},     {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},
    {"olive", 0x808000ff},   {"orange", 0xffa500ff},    {"purple", 0x800080ff},
    {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
};

// Red sits in the top byte and alpha in the lowest: 0xffa500ff becomes 1, 165/255, 0, 1.
Color FromRgba(unsigned v) {
  return {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
          (v & 0xff) / 255.0f};
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast matters because passing a negative char to tolower is undefined.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

struct Style {
  Color color;
  bool bold;
};

void Append(std::vector<TextRun>& runs, std::string_view text, const Style& s) {
  if (text.empty()) return;
  // Merging with the last run keeps a tag pair that changes nothing, such as bold inside bold,
  // from splitting the text.
  if (!runs.empty() && runs.back().color == s.color && runs.back().bold == s.bold) {
    runs.back().text.append(text);
    return;
  }
  runs.push_back({std::string(text), s.color, s.bold});
}

}  // namespace

std::optional<Color> ParseColorValue(std::string_view v) {
  // The length check stops a lone quote from counting as both its own opening and closing mark.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') {
    std::string_view h = v.substr(1);
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
    unsigned digits[8];
    for (size_t i = 0; i < h.size(); ++i) {
      int d = Hex(h[i]);
      if (d < 0) return std::nullopt;
      digits[i] = static_cast<unsigned>(d);
    }
    // Alpha starts opaque, for the forms with three or six digits that leave it out.
    unsigned c[4] = {0, 0, 0, 255};
    if (h.size() <= 4) {
      // Multiplying by 17 repeats the digit: a is 10, and 170 is 0xaa, so #fa0 equals #ffaa00.
      for (size_t i = 0; i < h.size(); ++i) c[i] = digits[i] * 17;
    } else {
      for (size_t i = 0; i < h.size() / 2; ++i) c[i] = digits[2 * i] * 16 + digits[2 * i + 1];
    }
    return Color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
  }
  for (const NamedColor& n : kNamed)
    if (IEquals(n.name, v)) return FromRgba(n.rgba);
  return std::nullopt;
}

namespace {

enum class TagKind { None, OpenColor, CloseColor, OpenBold, CloseBold };

// Recognises a tag starting at text[i] == '<'; sets its length and, for colours, the colour.
TagKind ReadTag(std::string_view text, size_t i, size_t& length, Color& color) {
  size_t end = text.find('>', i);
  if (end == std::string_view::npos) return TagKind::None;
  std::string_view body = text.substr(i + 1, end - i - 1);
  // The length is set even when the result is None, so the caller may use it only for an accepted
  // tag.
  length = end - i + 1;
  if (IEquals(body, "b")) return TagKind::OpenBold;
  if (IEquals(body, "/b")) return TagKind::CloseBold;
  if (IEquals(body, "/color")) return TagKind::CloseColor;
  if (body.size() > 6 && IEquals(body.substr(0, 6), "color=")) {
    if (auto c = ParseColorValue(body.substr(6))) {
      color = *c;
      return TagKind::OpenColor;
    }
  }
  return TagKind::None;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, bool baseBold) {
  std::vector<TextRun> runs;
  // The base colour stays at the bottom: a closing tag is accepted only with more than one entry,
  // so back() is always valid.
  std::vector<Color> colors{baseColor};
  int boldDepth = 0;
  Style current{baseColor, baseBold};
  size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t len = 0;
      Color c;
      const TagKind k = ReadTag(text, i, len, c);
      const bool accepted = k == TagKind::OpenColor || k == TagKind::OpenBold ||
                            (k == TagKind::CloseColor && colors.size() > 1) ||
                            (k == TagKind::CloseBold && boldDepth > 0);
      if (accepted) {
        Append(runs, text.substr(start, i - start), current);
        if (k == TagKind::OpenColor)
          colors.push_back(c);
        else if (k == TagKind::CloseColor)
          colors.pop_back();
        else if (k == TagKind::OpenBold)
          ++boldDepth;
        else
          --boldDepth;
        // Closing bold cannot undo a bold base style, and nested bold lasts until its outermost
        // close.
        current = {colors.back(), baseBold || boldDepth > 0};
        i += len;
        start = i;
        continue;
      }
    }
    // A rejected tag is passed one character at a time, so "<<b>" shows the first '<' and still
    // opens bold at the second.
    ++i;
  }
  Append(runs, text.substr(start), current);
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseRichText(text, Color::White())) out += r.text;
  return out;
}

}  // namespace tw
