// Number texts and rounding rules of the game; see NumberFormat.h for the exact rules.
#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tw {
namespace {

std::string PrintFixed(double v, int decimals) {
  char small[64];
  int n = std::snprintf(small, sizeof small, "%.*f", decimals, v);
  if (n < static_cast<int>(sizeof small)) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%.*f", decimals, v);
  big.resize(static_cast<size_t>(n));
  return big;
}

// True when v lies exactly halfway between two multiples of 10^-decimals. Writing v = M * 2^k with
// M odd, its exact decimal expansion has -k fraction digits ending in 5 (for k < 0), so v is such a
// midpoint exactly when -k == decimals + 1. printf already rounds every other value correctly.
bool IsMidpoint(double v, int decimals) {
  if (v == 0.0) return false;
  int e = 0;
  double m = std::frexp(std::fabs(v), &e);  // |v| = m * 2^e, m in [0.5, 1)
  auto mant = static_cast<std::uint64_t>(std::ldexp(m, 53));
  int k = e - 53 + std::countr_zero(mant);
  return k == -(decimals + 1);
}

// Adds one unit in the last digit of a plain decimal text, carrying through nines.
void IncrementLastDigit(std::string& s) {
  for (size_t i = s.size(); i-- > 0;) {
    char& c = s[i];
    if (c == '.') continue;
    if (c == '-') {
      s.insert(i + 1, 1, '1');
      return;
    }
    if (c != '9') {
      ++c;
      return;
    }
    c = '0';
  }
  s.insert(0, 1, '1');
}

void DropNegativeZero(std::string& s) {
  if (s.empty() || s[0] != '-') return;
  if (std::all_of(s.begin() + 1, s.end(), [](char c) { return c == '0' || c == '.'; })) {
    s.erase(0, 1);
  }
}

}  // namespace

std::string FormatFixed(double v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  decimals = std::clamp(decimals, 0, 99);
  std::string s;
  if (IsMidpoint(v, decimals)) {
    // One more digit prints the value exactly, ending in 5; drop it and round the magnitude up.
    s = PrintFixed(v, decimals + 1);
    s.pop_back();
    if (decimals == 0) s.pop_back();  // the point
    IncrementLastDigit(s);
  } else {
    s = PrintFixed(v, decimals);
  }
  DropNegativeZero(s);
  return s;
}

std::string FormatDefault(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0.0f) return "0";
  // %g with 7 digits has exactly the wanted shape: exponent form when e < -4 or e >= 7, trailing
  // zeros removed, two-digit exponents; only the exponent letter differs.
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  std::string s(buf, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

std::string FormatInt(long long v) { return std::to_string(v); }

double RoundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  double r = std::trunc(v);
  double frac = std::fabs(v - r);  // exact: the dropped fraction bits
  double step = v < 0 ? -1.0 : 1.0;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += step;
  return r == 0.0 ? 0.0 : r;  // no negative zero
}

int RoundToInt(float v) {
  if (std::isnan(v)) return 0;
  double r = RoundHalfEven(static_cast<double>(v));
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

}  // namespace tw
