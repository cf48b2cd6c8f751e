// Text from outside (file bytes, arguments, library messages) made safe to put in a one-line
// message: control characters become \xHH escapes, so a message never breaks across lines.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// `text` with every byte below 0x20 and 0x7f written as "\xHH" (backslashes stay as they are).
inline std::string OneLine(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tw
