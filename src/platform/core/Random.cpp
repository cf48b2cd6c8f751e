// PCG32 (O'Neill): small, fast and the same sequence on every platform.
#include "platform/core/Random.h"

namespace tw {

void Random::Seed(uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float Random::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>(1u << 24); }

float Random::Range(float min, float max) {
  // 24 bits over [0, 1] inclusive so that both ends can come up.
  float t = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint32_t span = static_cast<uint32_t>(max - min);
  return min + static_cast<int>(NextU32() % span);
}

}  // namespace tw
