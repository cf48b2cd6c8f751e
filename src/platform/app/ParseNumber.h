// Strict number parsing for command lines and text files: the whole text must be the number.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace tw {

template <typename Int>
bool ParseWhole(const std::string& s, Int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// A finite decimal number (std::stod rules, no trailing text).
template <typename Real>
bool ParseReal(const std::string& s, Real& out) {
  if (s.empty()) return false;
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(v)) return false;
    out = static_cast<Real>(v);
    return std::isfinite(out);
  } catch (...) {
    return false;
  }
}

}  // namespace tw
