// The one place numbers become the game's texts (fixed decimals, the default float text) and the
// game's rounding rules (half to even), so every screen formats and rounds the same way.
#pragma once

#include <string>

namespace tw {

// Fixed-point text with exactly `decimals` digits after the point (0 gives no point at all).
// Rounding works on the exact decimal value of the double: a value exactly halfway between two
// results goes away from zero (2.5 -> "3", -2.5 -> "-3", 0.125 -> "0.13" at 2 decimals); any
// other value goes to the nearest result, so 1.005, whose double lies just below 1.005, gives
// "1.00". A result that is zero never carries a minus sign ("0", "0.00"). NaN gives "NaN",
// infinities "Infinity" / "-Infinity". `decimals` is clamped to [0, 99].
std::string FormatFixed(double v, int decimals);

// Default text of a float: rounded to 7 significant digits, trailing zeros and a trailing point
// dropped. Plain digits while the decimal exponent e of the rounded value is in [-4, 7), otherwise
// d.ddddddE+XX / E-XX with at least two exponent digits (12345678 -> "1.234568E+07",
// 0.00001 -> "1E-05", 0.0001 -> "0.0001"). Zero (either sign) gives "0"; NaN "NaN";
// infinities "Infinity" / "-Infinity".
std::string FormatDefault(float v);

// Decimal text of an integer ("-42").
std::string FormatInt(long long v);

// Nearest integer value, halfway cases to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -1.5 -> -2). Independent of the floating-point rounding mode. NaN and infinities pass through.
double RoundHalfEven(double v);

// RoundHalfEven as an int. Values beyond the int range saturate to INT_MIN / INT_MAX; NaN gives 0.
int RoundToInt(float v);

}  // namespace tw
