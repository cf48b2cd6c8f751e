// The one seeded random generator of the game (`--seed` fixes it): a 64-bit PCG-style
// generator whose sequence is the same on every machine.
#pragma once

#include <cstdint>

namespace tw {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Float in [min, max] inclusive.
  float Range(float min, float max);
  // Int in [min, max) (max exclusive); returns min if max <= min.
  int Range(int min, int max);
  float Value();  // [0, 1]

 private:
  uint64_t state_ = 0, inc_ = 0;
};

}  // namespace tw
