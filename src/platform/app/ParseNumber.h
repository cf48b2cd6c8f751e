// Strict number parsing for command lines and text files: the whole text must be the number.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace tw {

// A decimal whole number that fits `Int` ("-5", "007"; not "0x10", "+5" or "1e3").
template <typename Int>
bool ParseWhole(const std::string& s, Int& out) {
  Int v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

// A finite decimal number: digits with an optional sign, point and exponent ("-0.5", "1e3"). No
// hexadecimal, "inf", "nan", spaces or trailing text: what a player types is what is read.
template <typename Real>
bool ParseReal(const std::string& s, Real& out) {
  if (s.empty() || s[0] == '+') return false;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
  const Real r = static_cast<Real>(v);
  if (!std::isfinite(r)) return false;
  out = r;
  return true;
}

}  // namespace tw
