// Filters, mixing and level helpers of the synthesiser.
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace tw::synth {

namespace {
// Terms shared by the three filter designs: angular frequency in radians per sample, its cosine,
// and a bandwidth term.
struct Coeffs {
  double w, cosw, alpha;
};
Coeffs Prep(double hz, double q) {
  // Caps the frequency at 19845 Hz, below half the sample rate, so w stays under pi and alpha
  // stays positive for positive q. q must not be zero.
  hz = std::clamp(hz, 10.0, kRate * 0.45);
  Coeffs c;
  c.w = kTwoPi * hz / kRate;
  c.cosw = std::cos(c.w);
  c.alpha = std::sin(c.w) / (2 * q);
  return c;
}
}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
  Coeffs c = Prep(hz, q);
  Biquad f;
  // Dividing every coefficient by a0 here spares Process that division for each sample.
  double a0 = 1 + c.alpha;
  f.b0_ = (1 - c.cosw) / 2 / a0;
  f.b1_ = (1 - c.cosw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(double hz, double q) {
  Coeffs c = Prep(hz, q);
  Biquad f;
  double a0 = 1 + c.alpha;
  // The b terms sum to zero, so a constant input settles to silence.
  f.b0_ = (1 + c.cosw) / 2 / a0;
  f.b1_ = -(1 + c.cosw) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

Biquad Biquad::BandPass(double hz, double q) {
  Coeffs c = Prep(hz, q);
  Biquad f;
  double a0 = 1 + c.alpha;
  f.b0_ = c.alpha / a0;
  f.b1_ = 0;
  f.b2_ = -c.alpha / a0;
  f.a1_ = -2 * c.cosw / a0;
  f.a2_ = (1 - c.alpha) / a0;
  return f;
}

float Biquad::Process(float xf) {
  double x = xf;
  double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older slot is filled first; the reverse order would lose the previous sample.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

void Filter(Buffer& x, Biquad f) {
  for (float& v : x) v = f.Process(v);
}

void FilterLoop(Buffer& x, Biquad f) {
  // Three laps: every filter used here settles well within two laps of a loop of a second or so.
  for (int lap = 0; lap < 2; ++lap)
    for (float v : x) f.Process(v);
  // Only this last lap writes. The earlier ones read the untouched loop, leaving the filter
  // history as if it had already been playing.
  for (float& v : x) v = f.Process(v);
}

void Mix(Buffer& dst, const Buffer& src, double at, float gain) {
  const size_t start = Samples(std::max(0.0, at));
  // Mixing 0.32 s at 0.28 s into an empty buffer starts at sample 12348 and grows it to 26460.
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += gain * src[i];
}

// The position is in samples, unlike Mix, and the loop keeps its length: 30 samples at 90 in a
// loop of 100 fill 90-99, then 0-19.
void MixCircular(Buffer& dst, const Buffer& src, double atSample, float gain) {
  if (dst.empty()) return;
  const size_t n = dst.size();
  const size_t start = static_cast<size_t>(std::llround(atSample)) % n;
  for (size_t i = 0; i < src.size(); ++i) dst[(start + i) % n] += gain * src[i];
}

float Envelope(double t, double attack, double release, double length) {
  if (t < 0 || t > length) return 0.0f;
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  double r = release > 0 ? std::min(1.0, (length - t) / release) : 1.0;
  // When the ramps overlap, the lower wins and the peak stays below 1.
  return static_cast<float>(std::min(a, r));
}

void Normalize(Buffer& x, float peak) {
  float m = 0;
  for (float v : x) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  const float k = peak / m;
  for (float& v : x) v *= k;
}

void FadeEnds(Buffer& x, double inSeconds, double outSeconds) {
  const size_t in = std::min(x.size(), Samples(inSeconds));
  const size_t out = std::min(x.size(), Samples(outSeconds));
  // The first factor is 0, so the end samples become exactly zero.
  for (size_t i = 0; i < in; ++i) x[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void RemoveDc(Buffer& x) {
  if (x.empty()) return;
  double sum = 0;
  for (float v : x) sum += v;
  const auto mean = static_cast<float>(sum / static_cast<double>(x.size()));
  for (float& v : x) v -= mean;
}

void Saturate(Buffer& x, float drive) {
  if (drive <= 0) return;
  // Output stays within 1/drive, so drive 2 limits it to 0.5.
  for (float& v : x) v = std::tanh(drive * v) / drive;
}

std::vector<int16_t> ToPcm16(const Buffer& x) {
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const float v = std::clamp(x[i], -1.0f, 1.0f);
    // Full scale maps to +-32767; the clamp prevents overflow.
    out[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
  }
  return out;
}

}  // namespace tw::synth
