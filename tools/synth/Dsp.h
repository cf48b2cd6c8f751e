// Building blocks of the sound synthesiser: float buffers at 44.1 kHz, oscillators, filters,
// envelopes and noise. Everything is deterministic for a given seed.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Random.h"

namespace tw::synth {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

inline size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }
inline double SecondsAt(size_t i) { return static_cast<double>(i) / kRate; }

// Uniform noise in [-1, 1].
inline float Noise(Random& r) { return r.Range(-1.0f, 1.0f); }

// Second-order filter section (RBJ cookbook forms), direct form I.
class Biquad {
 public:
  static Biquad LowPass(double hz, double q = 0.7071);
  static Biquad HighPass(double hz, double q = 0.7071);
  static Biquad BandPass(double hz, double q);  // 0 dB peak gain
  float Process(float x);
  void Reset() { x1_ = x2_ = y1_ = y2_ = 0; }
  // Keeps the signal history when the coefficients change mid-stream.
  void CopyStateFrom(const Biquad& o) {
    x1_ = o.x1_;
    x2_ = o.x2_;
    y1_ = o.y1_;
    y2_ = o.y2_;
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Filters `x` in place.
void Filter(Buffer& x, Biquad f);
// Filters a loop as if it repeated for ever, so the filtered result still joins seamlessly:
// the filter runs round the loop until its start-up transient has died away.
void FilterLoop(Buffer& x, Biquad f);
// Band-pass whose centre follows `centreHz(t)` (t in seconds), for sweeps.
template <typename F>
void SweepBandPass(Buffer& x, double q, F centreHz) {
  Biquad f = Biquad::BandPass(centreHz(0.0), q);
  for (size_t i = 0; i < x.size(); ++i) {
    if (i % 32 == 0) {
      Biquad g = Biquad::BandPass(centreHz(SecondsAt(i)), q);
      g.CopyStateFrom(f);
      f = g;
    }
    x[i] = f.Process(x[i]);
  }
}

// Adds `src` into `dst` starting at `at` seconds, scaled by `gain`; grows `dst` if needed.
void Mix(Buffer& dst, const Buffer& src, double at, float gain = 1.0f);
// Adds into a loop: whatever runs past the end continues from the start.
void MixCircular(Buffer& dst, const Buffer& src, double atSample, float gain = 1.0f);

// Exponential decay reaching 1/e after `tau` seconds.
inline float Decay(double t, double tau) { return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / tau)); }
// Linear attack to 1 over `attack` s, hold, linear release over `release` s ending at `length`.
float Envelope(double t, double attack, double release, double length);

// Scales so that the largest magnitude is `peak`; a silent buffer stays silent.
void Normalize(Buffer& x, float peak);
// Short linear fades at both ends so a one-shot starts and ends at rest.
void FadeEnds(Buffer& x, double inSeconds, double outSeconds);
// Removes the mean (a loop must not carry a DC offset into the mix).
void RemoveDc(Buffer& x);
// tanh saturation of strength `drive` (1 is gentle), level-preserving for small signals.
void Saturate(Buffer& x, float drive);

std::vector<int16_t> ToPcm16(const Buffer& x);

}  // namespace tw::synth
