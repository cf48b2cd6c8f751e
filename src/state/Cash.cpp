// Saturating cash arithmetic.
#include "state/Cash.h"

#include <climits>
#include <cmath>

#include "platform/core/Log.h"

namespace Cash {
namespace {

// Brings wide integer and real amounts into the int range: Add hands its sum to Saturate, and
// whatever does not fit ends here. Call this only with a value already out of range, since
// anything not above INT_MAX returns INT_MIN.
int Clamped(long double value, std::string_view what) {
  const int held = value > INT_MAX ? INT_MAX : INT_MIN;
  tw::Log::Error("cash: {} of {:.0f} is outside the int range; held at {}", what, value, held);
  return held;
}

}  // namespace

int Saturate(long long amount, std::string_view what) {
  if (amount >= INT_MIN && amount <= INT_MAX) return static_cast<int>(amount);
  return Clamped(static_cast<long double>(amount), what);
}

int Add(int amount, long long change, std::string_view what) {
  long long sum = 0;
  if (__builtin_add_overflow(static_cast<long long>(amount), change, &sum))
    return Clamped(static_cast<long double>(amount) + static_cast<long double>(change), what);
  return Saturate(sum, what);
}

int FromReal(double amount, std::string_view what) {
  // NaN fails both range comparisons below and would otherwise be held at INT_MIN.
  if (std::isnan(amount)) return 0;
  // Truncating before the check lets 2147483647.9 pass as 2147483647 without a clamp.
  const double whole = std::trunc(amount);
  if (whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))
    return static_cast<int>(whole);
  return Clamped(static_cast<long double>(whole), what);
}

}  // namespace Cash
