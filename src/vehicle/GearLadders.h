// The gear ladders and speed-factor increments that the player's car and the race opponents
// share: which gear a speed lies in, and how fast each gear raises the speed factor.
#pragma once

namespace gears {

// Divisors of maxSpeed. Gear 1 is below M / L[0]; gear n's band lies strictly between
// M / L[n − 2] and M / L[n − 1]; the last value is the top (M / 9.9).
inline constexpr float kLadder[3][5] = {
    {18.0f, 10.9f, 9.9f},
    {23.4f, 14.5f, 11.2f, 9.9f},
    {27.0f, 16.8f, 12.5f, 10.3f, 9.9f},
};
// A coasting 4-gear car leaves gear 2 at M / 16.5 (not M / 14.5); between the two it keeps its
// gear.
inline constexpr float kCoastingGear2Top4 = 16.5f;

// Speed-factor increment per accelerating step: F / K + c, [maxGear − 3][gear − 1].
struct Increment {
  float K, c;
};
inline constexpr Increment kIncrement[3][5] = {
    {{9500, 0.0025f}, {15000, 0.002f}, {35000, 0.0017f}},
    {{9500, 0.0034f}, {18000, 0.0026f}, {30000, 0.0016f}, {40000, 0.0005f}},
    {{8000, 0.0012f}, {10000, 0.001f}, {24000, 0.0008f}, {28000, 0.0006f}, {30000, 0.0002f}},
};

// 3, 4 or 5 when maxGear holds one of them, else 0 (a car without gears).
inline int GearCount(float maxGear) {
  for (int n = 3; n <= 5; ++n)
    if (maxGear == static_cast<float>(n)) return n;
  return 0;
}

// The gear whose band holds speed S (every comparison strict), or 0 on an edge or at the top.
// `gears` is 3, 4 or 5.
inline int GearBand(int gears, float S, float M, bool coasting) {
  const float* L = kLadder[gears - 3];
  if (S < M / L[0]) return 1;
  for (int n = 2; n <= gears; ++n) {
    const float top = (coasting && gears == 4 && n == 2) ? kCoastingGear2Top4 : L[n - 1];
    if (S > M / L[n - 2] && S < M / top) return n;
  }
  return 0;
}

}  // namespace gears
