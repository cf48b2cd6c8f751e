// The garage's music: an original eight-bar loop at 112 bpm in A minor (Am, F, C, G, two bars
// each): a soft pad, a plucked bass, a bell arpeggio with an echo and a light drum kit. Every
// note's tail is mixed round the loop, so the end runs into the start without a seam.
#include <algorithm>
#include <array>
#include <cmath>

#include "Dsp.h"
#include "Sounds.h"

namespace tw::synth {
namespace {

constexpr double kBpm = 112;
constexpr double kBeat = 60.0 / kBpm;
constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;

double Hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A band-limited saw-like tone with a slow swell: the pad's voice. The harmonics come from the
// recurrence sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x), two sines a sample instead of sixteen.
Buffer PadVoice(double hz, double seconds, double detune) {
  Buffer b(Samples(seconds), 0.0f);
  const int harmonics = std::max(1, std::min(8, static_cast<int>(12000 / hz)));
  auto saw = [harmonics](double phase) {
    const double x = kTwoPi * phase;
    const double c = std::cos(x);
    double prev = 0, cur = std::sin(x), v = 0;
    for (int k = 1; k <= harmonics; ++k) {
      v += cur / k;
      const double next = 2 * c * cur - prev;
      prev = cur;
      cur = next;
    }
    return v;
  };
  double p1 = 0, p2 = 0.37;
  for (size_t i = 0; i < b.size(); ++i) {
    b[i] = static_cast<float>(0.5 * (saw(p1) + saw(p2)));
    p1 += hz / kRate;
    p2 += hz * detune / kRate;
    p1 -= std::floor(p1);
    p2 -= std::floor(p2);
  }
  Filter(b, Biquad::LowPass(1400, 0.6));
  for (size_t i = 0; i < b.size(); ++i) b[i] *= Envelope(SecondsAt(i), 0.6, 0.9, seconds);
  return b;
}

// A plucked bass note: a sine with a little second harmonic and a quick decay.
Buffer Bass(double hz, double seconds) {
  Buffer b(Samples(seconds), 0.0f);
  double p = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = SecondsAt(i);
    const double env = std::exp(-t / 0.28) * std::min(1.0, t / 0.004);
    b[i] = static_cast<float>(env * (std::sin(kTwoPi * p) + 0.3 * std::sin(2 * kTwoPi * p) +
                                     0.12 * std::sin(3 * kTwoPi * p)));
    p += hz / kRate;
    p -= std::floor(p);
  }
  FadeEnds(b, 0.002, 0.03);
  return b;
}

// A soft bell for the arpeggio: each partial a phasor turned and shrunk a little every sample.
Buffer Chime(double hz, double seconds) {
  Buffer b(Samples(seconds), 0.0f);
  struct Partial {
    double ratio, gain, tau;
  };
  const std::array<Partial, 4> partials = {
      {{1.0, 1.0, 0.5}, {2.0, 0.35, 0.25}, {3.0, 0.12, 0.12}, {4.07, 0.06, 0.07}}};
  for (const Partial& p : partials) {
    const double w = kTwoPi * hz * p.ratio / kRate;
    const double shrink = std::exp(-1.0 / (p.tau * kRate));
    const double cr = std::cos(w) * shrink, ci = std::sin(w) * shrink;
    double re = p.gain, im = 0;  // gain * decay * (cos, sin) of the phase
    for (size_t i = 0; i < b.size(); ++i) {
      b[i] += static_cast<float>(im);
      const double nr = re * cr - im * ci;
      im = re * ci + im * cr;
      re = nr;
    }
  }
  for (size_t i = 0; i < b.size(); ++i)
    b[i] *= static_cast<float>(std::min(1.0, SecondsAt(i) / 0.003));
  FadeEnds(b, 0.001, 0.05);
  return b;
}

Buffer Kick() {
  Buffer b(Samples(0.35), 0.0f);
  double p = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = SecondsAt(i);
    const double hz = 48 + 90 * std::exp(-t / 0.03);
    b[i] = static_cast<float>(std::sin(kTwoPi * p) * std::exp(-t / 0.12));
    p += hz / kRate;
  }
  FadeEnds(b, 0.0005, 0.02);
  return b;
}

Buffer Snare(Random& rng) {
  Buffer b(Samples(0.25), 0.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = SecondsAt(i);
    b[i] = static_cast<float>(Noise(rng) * std::exp(-t / 0.06) +
                              0.4 * std::sin(kTwoPi * 190 * t) * std::exp(-t / 0.04));
  }
  Filter(b, Biquad::BandPass(2200, 0.7));
  FadeEnds(b, 0.0005, 0.02);
  return b;
}

Buffer Hat(Random& rng, double tau) {
  Buffer b(Samples(0.12), 0.0f);
  for (size_t i = 0; i < b.size(); ++i) b[i] = Noise(rng) * Decay(SecondsAt(i), tau);
  Filter(b, Biquad::HighPass(7000));
  FadeEnds(b, 0.0005, 0.01);
  return b;
}

}  // namespace

std::vector<int16_t> MenuMusic() {
  Random rng(2024);
  const double bar = kBeat * kBeatsPerBar;
  const size_t n = Samples(bar * kBars);
  Buffer mix(n, 0.0f);
  auto at = [](double seconds) { return seconds * kRate; };

  // Chords, two bars each: root (bass), and the pad's three notes.
  struct Chord {
    int root;
    std::array<int, 3> pad;
    std::array<int, 4> arp;
  };
  const std::array<Chord, 4> chords = {{
      {45, {57, 60, 64}, {69, 72, 76, 72}},  // A minor
      {41, {57, 60, 65}, {69, 72, 77, 72}},  // F
      {48, {55, 60, 64}, {67, 72, 76, 79}},  // C
      {43, {55, 59, 62}, {67, 71, 74, 79}},  // G
  }};

  for (int c = 0; c < 4; ++c) {
    const Chord& chord = chords[static_cast<size_t>(c)];
    const double start = c * 2 * bar;
    // Pad: the chord held for its two bars, each note a pair of slightly detuned voices.
    for (size_t k = 0; k < chord.pad.size(); ++k)
      MixCircular(mix, PadVoice(Hz(chord.pad[k]), 2 * bar + 0.8, 1.004 + 0.001 * k), at(start),
                  0.07f);
    // Bass: eighth notes on the root, the octave on the off-beat of beat four.
    for (int e = 0; e < 16; ++e) {
      const int note = (e % 8 == 7) ? chord.root + 12 : chord.root;
      MixCircular(mix, Bass(Hz(note), kBeat * 0.55), at(start + e * kBeat / 2),
                  e % 2 ? 0.22f : 0.3f);
    }
    // Arpeggio: sixteenths up and down the chord, with a dotted-eighth echo.
    for (int s = 0; s < 32; ++s) {
      const int note = chord.arp[static_cast<size_t>(s % 4)] + (s >= 16 && s % 8 >= 4 ? 12 : 0);
      const Buffer bell = Chime(Hz(note), 0.7);
      const double t = start + s * kBeat / 4;
      const float accent = s % 4 == 0 ? 0.12f : 0.08f;
      MixCircular(mix, bell, at(t), accent);
      MixCircular(mix, bell, at(t + kBeat * 0.75), accent * 0.35f);
    }
  }

  // Drums over the whole loop: kick on one and three (and a push before three), snare on two
  // and four, closed hats on the eighths with an open one at the end of every other bar.
  const Buffer kick = Kick();
  const Buffer snare = Snare(rng);
  for (int b = 0; b < kBars; ++b) {
    const double s = b * bar;
    MixCircular(mix, kick, at(s), 0.5f);
    MixCircular(mix, kick, at(s + 2 * kBeat), 0.5f);
    if (b % 2 == 1) MixCircular(mix, kick, at(s + 1.5 * kBeat), 0.3f);
    MixCircular(mix, snare, at(s + kBeat), 0.22f);
    MixCircular(mix, snare, at(s + 3 * kBeat), 0.22f);
    for (int e = 0; e < 8; ++e) {
      const bool open = b % 2 == 1 && e == 7;
      MixCircular(mix, Hat(rng, open ? 0.05 : 0.012), at(s + e * kBeat / 2), e % 2 ? 0.05f : 0.08f);
    }
  }

  RemoveDc(mix);
  Normalize(mix, 0.55f);
  return ToPcm16(mix);
}

}  // namespace tw::synth
