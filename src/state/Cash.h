// Cash arithmetic for the bank, a run's earnings, prizes, prices and rewards: every result is
// held to the int range (the bank is saved as an int), so a huge balance or payout can never
// wrap round to a negative one. Each clamp is logged once, as it happens.
#pragma once

#include <string_view>

namespace Cash {

// amount + change, held to [INT_MIN, INT_MAX]; `what` names the amount in the log line.
int Add(int amount, long long change, std::string_view what);
// A wide result (a sum of parts, a doubled total) held to the int range.
int Saturate(long long amount, std::string_view what);
// The whole part of a real-valued amount (toward zero), held to the int range; NaN counts 0.
int FromReal(double amount, std::string_view what);

}  // namespace Cash
