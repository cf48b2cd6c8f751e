// Recipes of the game's sounds. Each starts its own generator from a fixed seed, so every build
// writes the same files. Peak levels are set against the volume scale the game plays a clip at
// (a coin played at 3x is made quieter) so that nothing clips in the mix.
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Dsp.h"

namespace tw::synth {
namespace {

struct Partial {
  double ratio;  // of the fundamental
  float gain;
  double tau;    // decay, seconds (0: steady)
};

// Additive oscillator whose fundamental follows `hz(t)`; partials above 20 kHz are left out.
template <typename F>
Buffer Osc(double seconds, F hz, const std::vector<Partial>& partials) {
  Buffer out(Samples(seconds), 0.0f);
  std::vector<double> phase(partials.size(), 0.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = SecondsAt(i);
    const double f = hz(t);
    double v = 0;
    for (size_t k = 0; k < partials.size(); ++k) {
      const Partial& p = partials[k];
      const double fk = f * p.ratio;
      if (fk < 20000.0) v += p.gain * std::sin(kTwoPi * phase[k]) * (p.tau > 0 ? std::exp(-t / p.tau) : 1.0);
      phase[k] += fk / kRate;
      phase[k] -= std::floor(phase[k]);
    }
    out[i] = static_cast<float>(v);
  }
  return out;
}

Buffer Steady(double seconds, double hz, const std::vector<Partial>& partials) {
  return Osc(seconds, [hz](double) { return hz; }, partials);
}

// A struck bell or glockenspiel bar: slightly inharmonic partials, the high ones dying first.
Buffer Bell(double hz, double seconds, double tau) {
  Buffer b = Steady(seconds, hz,
                    {{1.0, 1.0f, tau},
                     {2.0, 0.45f, tau * 0.6},
                     {3.01, 0.22f, tau * 0.4},
                     {4.16, 0.16f, tau * 0.22},
                     {5.43, 0.08f, tau * 0.12}});
  FadeEnds(b, 0.002, 0.01);
  return b;
}

// Filtered noise with an exponential decay.
Buffer NoiseHit(double seconds, double tau, Biquad filter, Random& rng) {
  Buffer b(Samples(seconds));
  for (size_t i = 0; i < b.size(); ++i) b[i] = Noise(rng) * Decay(SecondsAt(i), tau);
  Filter(b, filter);
  return b;
}

// A body blow: a low sine whose pitch falls from `fromHz` to `toHz`.
Buffer Thud(double fromHz, double toHz, double tau, double seconds) {
  Buffer b = Osc(seconds, [=](double t) { return toHz + (fromHz - toHz) * std::exp(-t / 0.04); },
                 {{1.0, 1.0f, tau}, {2.0, 0.25f, tau * 0.5}});
  FadeEnds(b, 0.001, 0.01);
  return b;
}

// Ringing metal: fixed inharmonic partials (Hz given directly, as ratios of 1 Hz).
Buffer Ring(const std::vector<Partial>& hzPartials, double seconds) {
  Buffer b = Steady(seconds, 1.0, hzPartials);
  FadeEnds(b, 0.001, 0.02);
  return b;
}

std::vector<int16_t> Finish(Buffer& b, float peak) {
  RemoveDc(b);
  Normalize(b, peak);
  FadeEnds(b, 0.001, 0.004);
  return ToPcm16(b);
}

// ---- engines: a one-second loop of firing pulses through exhaust resonances, with combustion
// noise. The firing rate is a whole number of Hz, so the loop holds whole cycles and joins.

struct Resonance {
  double hz, q;
  float gain;
};

struct EngineModel {
  int firingHz;                  // firing pulses per second at pitch 1
  std::vector<float> pattern;    // relative strength of successive pulses (uneven firing)
  double pulseTau;               // pulse decay, seconds
  float low;                     // level of the pulse train's low end
  std::vector<Resonance> resonances;
  float body;                    // sine at the firing rate
  float rumble;                  // sine at the firing rate / pattern length (once per cycle)
  float noise;                   // combustion noise, pulsed with the firing
  double noiseHz;
  float jitter;                  // pulse-to-pulse variation: the roughness
  float drive;                   // saturation
  uint64_t seed;
};

std::vector<int16_t> Engine(const EngineModel& s) {
  const size_t n = static_cast<size_t>(kRate);  // one second
  Random rng(s.seed);
  Buffer excite(n, 0.0f), pulses(n, 0.0f);
  const double period = static_cast<double>(n) / s.firingHz;
  const size_t pulseLen = static_cast<size_t>(period * 3);
  Buffer shape(pulseLen);
  for (size_t i = 0; i < pulseLen; ++i) {
    const double t = SecondsAt(i);
    shape[i] = static_cast<float>(std::exp(-t / s.pulseTau) - std::exp(-t / (s.pulseTau * 0.15)));
  }
  for (int k = 0; k < s.firingHz; ++k) {
    const float a = s.pattern[static_cast<size_t>(k) % s.pattern.size()] * (1.0f + s.jitter * Noise(rng));
    const double at = k * period + s.jitter * 0.04 * period * Noise(rng);
    MixCircular(excite, shape, at, a);
    MixCircular(pulses, shape, at, 1.0f);
  }
  RemoveDc(excite);

  Buffer out(n, 0.0f);
  {
    Buffer low = excite;
    FilterLoop(low, Biquad::LowPass(s.firingHz * 3.0));
    for (size_t i = 0; i < n; ++i) out[i] += s.low * low[i];
  }
  for (const Resonance& r : s.resonances) {
    Buffer b = excite;
    FilterLoop(b, Biquad::BandPass(r.hz, r.q));
    for (size_t i = 0; i < n; ++i) out[i] += r.gain * b[i];
  }
  const double cycleHz = static_cast<double>(s.firingHz) / static_cast<double>(s.pattern.size());
  float pmax = 0;
  for (float v : pulses) pmax = std::max(pmax, v);
  Buffer hiss(n);
  for (size_t i = 0; i < n; ++i) hiss[i] = Noise(rng) * (0.25f + pulses[i] / pmax);
  FilterLoop(hiss, Biquad::BandPass(s.noiseHz, 0.9));
  for (size_t i = 0; i < n; ++i) {
    const double t = SecondsAt(i);
    out[i] += s.body * static_cast<float>(std::sin(kTwoPi * s.firingHz * t)) +
              s.rumble * static_cast<float>(std::sin(kTwoPi * cycleHz * t)) + s.noise * hiss[i];
  }
  Normalize(out, 1.0f);
  Saturate(out, s.drive);
  FilterLoop(out, Biquad::LowPass(7000));
  FilterLoop(out, Biquad::HighPass(25));
  RemoveDc(out);
  Normalize(out, 0.7f);
  return ToPcm16(out);
}

std::vector<int16_t> Engine1() {
  // Small four: thin and buzzy, little bass.
  return Engine({.firingHz = 140, .pattern = {1.0f, 0.93f, 1.04f, 0.9f}, .pulseTau = 0.0016,
                 .low = 0.5f, .resonances = {{1150, 2.5, 1.0f}, {2600, 3.0, 0.5f}, {520, 2.0, 0.5f}},
                 .body = 0.12f, .rumble = 0.04f, .noise = 0.18f, .noiseHz = 3200, .jitter = 0.12f,
                 .drive = 1.6f, .seed = 101});
}

std::vector<int16_t> Engine2() {
  // Medium six: smooth and even, a mid-range growl.
  return Engine({.firingHz = 165, .pattern = {1.0f, 0.97f, 1.02f, 0.98f, 1.01f, 0.96f},
                 .pulseTau = 0.0022, .low = 0.8f,
                 .resonances = {{700, 2.0, 1.0f}, {1600, 2.5, 0.45f}, {330, 1.5, 0.4f}},
                 .body = 0.2f, .rumble = 0.05f, .noise = 0.1f, .noiseHz = 2400, .jitter = 0.07f,
                 .drive = 2.0f, .seed = 202});
}

std::vector<int16_t> Engine3() {
  // Large eight with uneven firing: a deep, lumpy burble.
  return Engine({.firingHz = 96, .pattern = {1.0f, 0.62f, 0.9f, 0.7f, 1.08f, 0.66f, 0.84f, 0.74f},
                 .pulseTau = 0.0034, .low = 1.2f,
                 .resonances = {{380, 1.8, 1.0f}, {900, 2.2, 0.45f}, {170, 1.5, 0.5f}},
                 .body = 0.35f, .rumble = 0.3f, .noise = 0.14f, .noiseHz = 1500, .jitter = 0.16f,
                 .drive = 2.6f, .seed = 303});
}

// ---- impacts

std::vector<int16_t> Crash() {
  Random rng(404);
  const double len = 1.6;
  Buffer b(Samples(len), 0.0f);
  Mix(b, NoiseHit(0.25, 0.035, Biquad::LowPass(5000), rng), 0.0, 1.0f);
  Mix(b, Thud(95, 42, 0.16, 0.7), 0.0, 1.3f);
  Mix(b, Ring({{430, 0.5f, 0.25}, {1131, 0.35f, 0.18}, {1847, 0.3f, 0.14}, {2710, 0.2f, 0.1},
               {3905, 0.12f, 0.06}},
              1.2),
      0.005, 0.5f);
  // Crumpling panels: bursts of band-passed noise through the first half second.
  for (int i = 0; i < 12; ++i) {
    const double at = 0.01 + 0.5 * std::pow(rng.Value(), 1.6);
    const double hz = rng.Range(600.0f, 3200.0f);
    Mix(b, NoiseHit(0.2, rng.Range(0.02f, 0.07f), Biquad::BandPass(hz, 1.6), rng), at,
        rng.Range(0.5f, 1.1f) * static_cast<float>(1.0 - at));
  }
  // Glass and debris: short high tinkles, thinning out.
  for (int i = 0; i < 18; ++i) {
    const double at = 0.12 + 1.1 * std::pow(rng.Value(), 1.8);
    const double hz = rng.Range(2800.0f, 7200.0f);
    Mix(b, Steady(0.08, hz, {{1.0, 1.0f, rng.Range(0.012f, 0.03f)}, {1.51, 0.4f, 0.01}}), at,
        rng.Range(0.08f, 0.22f) * static_cast<float>(1.3 - at));
  }
  b.resize(Samples(len));
  for (size_t i = 0; i < b.size(); ++i) b[i] *= Envelope(SecondsAt(i), 0.0, 0.3, len);
  return Finish(b, 0.6f);  // played at 1.5x
}

std::vector<int16_t> Bump1() {
  // A car-to-car knock: body thud, panel knock, a little metal.
  Random rng(505);
  Buffer b(Samples(0.45), 0.0f);
  Mix(b, Thud(80, 48, 0.09, 0.4), 0.0, 1.0f);
  Mix(b, NoiseHit(0.15, 0.025, Biquad::BandPass(900, 1.2), rng), 0.0, 0.9f);
  Mix(b, Ring({{650, 0.5f, 0.12}, {1432, 0.3f, 0.08}}, 0.3), 0.004, 0.25f);
  b.resize(Samples(0.45));
  return Finish(b, 0.6f);  // played at 1.5x
}

std::vector<int16_t> Bump2() {
  // A scrape along the roadside: a low thud, then rough grinding.
  Random rng(606);
  const double len = 0.55;
  Buffer b(Samples(len), 0.0f);
  Mix(b, Thud(62, 40, 0.1, 0.4), 0.0, 1.0f);
  Buffer scrape(Samples(0.45));
  float am = 0;
  for (size_t i = 0; i < scrape.size(); ++i) {
    if (i % 220 == 0) am = 0.4f + 0.6f * rng.Value();  // grit: the level jumps every 5 ms
    scrape[i] = Noise(rng) * am * Envelope(SecondsAt(i), 0.02, 0.2, 0.45);
  }
  Filter(scrape, Biquad::BandPass(2300, 0.9));
  Mix(b, scrape, 0.01, 1.4f);
  b.resize(Samples(len));
  return Finish(b, 0.8f);
}

std::vector<int16_t> Bump3() {
  // A light knock.
  Random rng(707);
  Buffer b(Samples(0.3), 0.0f);
  Mix(b, Thud(130, 90, 0.05, 0.25), 0.0, 1.0f);
  Mix(b, NoiseHit(0.05, 0.006, Biquad::HighPass(2500), rng), 0.0, 0.5f);
  b.resize(Samples(0.3));
  return Finish(b, 0.6f);
}

// ---- horns and sirens

// A reedy horn note: odd and even harmonics through a resonant horn body.
Buffer HornTone(double hz, double seconds) {
  std::vector<Partial> p;
  for (int k = 1; k <= 14; ++k) p.push_back({double(k), 1.0f / static_cast<float>(k), 0});
  Buffer b = Steady(seconds, hz, p);
  Buffer body = b;
  Filter(body, Biquad::BandPass(1900, 1.4));
  for (size_t i = 0; i < b.size(); ++i) b[i] = 0.35f * b[i] + body[i];
  Filter(b, Biquad::LowPass(4500));
  for (size_t i = 0; i < b.size(); ++i) b[i] *= Envelope(SecondsAt(i), 0.012, 0.04, seconds);
  return b;
}

std::vector<int16_t> Horn1() {
  // Two-tone car horn, one long blast.
  Buffer b = HornTone(370, 0.7);
  Mix(b, HornTone(466, 0.7), 0.0, 0.9f);
  Saturate(b, 1.2f);
  return Finish(b, 0.7f);
}

std::vector<int16_t> Horn2() {
  // A higher horn, two quick beeps.
  Buffer beep1 = HornTone(520, 0.2);
  Mix(beep1, HornTone(655, 0.2), 0.0, 0.8f);
  Buffer beep2 = HornTone(520, 0.32);
  Mix(beep2, HornTone(655, 0.32), 0.0, 0.8f);
  Buffer b;
  Mix(b, beep1, 0.0);
  Mix(b, beep2, 0.28);
  Saturate(b, 1.2f);
  return Finish(b, 0.7f);
}

std::vector<int16_t> Siren() {
  // Police wail: two rising and falling sweeps.
  const double len = 2.0;
  Buffer b = Osc(len, [](double t) { return 720.0 + 640.0 * (0.5 - 0.5 * std::cos(kTwoPi * t / 1.0)); },
                 {{1, 1.0f, 0}, {2, 0.12f, 0}, {3, 0.33f, 0}, {5, 0.18f, 0}, {7, 0.08f, 0}});
  Filter(b, Biquad::LowPass(4000));
  for (size_t i = 0; i < b.size(); ++i) b[i] *= Envelope(SecondsAt(i), 0.05, 0.12, len);
  return Finish(b, 0.75f);
}

// ---- chimes and jingles

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<int16_t> IceCream() {
  // A music-box jingle (an original tune), 8th notes at 150 bpm, the last one held.
  const int notes[] = {76, 79, 84, 79, 81, 79, 76, 72, 74, 76, 79, 72};
  const double step = 0.2;
  Buffer b;
  for (size_t i = 0; i < std::size(notes); ++i) {
    const bool last = i + 1 == std::size(notes);
    const double at = step * static_cast<double>(i);
    Mix(b, Bell(Midi(notes[i]), last ? 0.6 : 0.45, last ? 0.22 : 0.16), at);
    // A soft octave below keeps it from sounding thin.
    Buffer under = Steady(last ? 0.6 : 0.4, Midi(notes[i] - 12), {{1, 1.0f, 0.12}});
    FadeEnds(under, 0.002, 0.02);
    Mix(b, under, at, 0.25f);
  }
  return Finish(b, 0.3f);  // played at 3x
}

std::vector<int16_t> Checkpoint() {
  // Rising arpeggio to a ringing top note.
  Buffer b;
  const int notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i)
    Mix(b, Bell(Midi(notes[i]), i == 3 ? 0.9 : 0.4, i == 3 ? 0.3 : 0.12), 0.085 * i, i == 3 ? 1.0f : 0.8f);
  return Finish(b, 0.45f);  // played at 2x
}

// A square-ish, band-limited chip tone.
Buffer ChipTone(double hz, double seconds, double tau) {
  Buffer b = Steady(seconds, hz, {{1, 1.0f, tau}, {3, 0.3f, tau}, {5, 0.16f, tau * 0.8}, {7, 0.08f, tau * 0.6}});
  FadeEnds(b, 0.001, 0.005);
  return b;
}

std::vector<int16_t> Coin1() {
  // Two-note pickup ding.
  Buffer b;
  Mix(b, ChipTone(987.77, 0.075, 1.0), 0.0);
  Mix(b, ChipTone(1318.51, 0.32, 0.12), 0.07);
  return Finish(b, 0.3f);  // played at 3x
}

std::vector<int16_t> Coin2() {
  // A short clink for counting up.
  Random rng(808);
  Buffer b = Ring({{2400, 0.6f, 0.035}, {3710, 0.45f, 0.025}, {5120, 0.3f, 0.016}}, 0.13);
  Mix(b, NoiseHit(0.01, 0.002, Biquad::HighPass(4000), rng), 0.0, 0.3f);
  return Finish(b, 0.6f);
}

// ---- movement and mechanics

std::vector<int16_t> Woosh() {
  // Air rushing past: noise swept up and down, swelling and fading.
  Random rng(909);
  const double len = 0.7;
  Buffer b(Samples(len));
  for (float& v : b) v = Noise(rng);
  SweepBandPass(b, 1.3, [](double t) { return 350.0 + 2300.0 * std::sin(kPi * std::min(1.0, t / 0.7)); });
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = SecondsAt(i) / len;
    b[i] *= static_cast<float>(std::pow(std::sin(kPi * t), 2.0) * (1.0 - 0.3 * t));
  }
  return Finish(b, 0.36f);  // played at 2.5x
}

std::vector<int16_t> GearShift() {
  // Lever click, gearbox clunk, a breath of air.
  Random rng(1010);
  Buffer b(Samples(0.3), 0.0f);
  Mix(b, NoiseHit(0.01, 0.0015, Biquad::HighPass(3000), rng), 0.0, 0.8f);
  Mix(b, Ring({{212, 1.0f, 0.06}, {523, 0.6f, 0.045}, {1337, 0.35f, 0.03}}, 0.2), 0.014, 1.0f);
  Mix(b, NoiseHit(0.15, 0.05, Biquad::LowPass(1500), rng), 0.03, 0.25f);
  b.resize(Samples(0.3));
  return Finish(b, 0.45f);  // played at 2x
}

std::vector<int16_t> Skid() {
  // Tyre squeal, one-second loop: a wavering tone with harmonics over rough noise. Every
  // frequency is a whole number of Hz, so the loop holds whole cycles and joins.
  Random rng(1111);
  const size_t n = static_cast<size_t>(kRate);
  Buffer hiss(n);
  for (float& v : hiss) v = Noise(rng);
  FilterLoop(hiss, Biquad::BandPass(2600, 1.0));
  Buffer b(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = SecondsAt(i);
    // Phase of a 1100 Hz tone wavering +-45 Hz at 6 Hz.
    const double phase = kTwoPi * 1100.0 * t - (45.0 / 6.0) * std::cos(kTwoPi * 6.0 * t);
    const double level = 0.75 + 0.15 * std::sin(kTwoPi * 3.0 * t) + 0.1 * std::sin(kTwoPi * 5.0 * t + 1.0);
    const double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
    b[i] = static_cast<float>(level * tone + 0.6 * hiss[i] * (0.8 + 0.2 * std::sin(kTwoPi * 7.0 * t)));
  }
  FilterLoop(b, Biquad::LowPass(6000));
  RemoveDc(b);
  Normalize(b, 0.3f);  // played at up to 2.5
  return ToPcm16(b);
}

// ---- interface

std::vector<int16_t> Click1() {
  // Crisp button click.
  Random rng(1212);
  Buffer b = Steady(0.05, 1800, {{1, 1.0f, 0.007}, {2.7, 0.3f, 0.004}});
  Mix(b, NoiseHit(0.004, 0.0008, Biquad::HighPass(2000), rng), 0.0, 0.6f);
  b.resize(Samples(0.05));
  return Finish(b, 0.5f);
}

std::vector<int16_t> Click2() {
  // Softer, woody tock for choosing paint and wheels.
  Buffer b = Steady(0.06, 900, {{1, 1.0f, 0.012}, {1.58, 0.45f, 0.008}, {2.4, 0.2f, 0.005}});
  return Finish(b, 0.5f);
}

std::vector<int16_t> Slider() {
  // A panel sliding in: a short soft swish ending in a tick.
  Random rng(1313);
  const double len = 0.22;
  Buffer b(Samples(len));
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = SecondsAt(i);
    b[i] = Noise(rng) * static_cast<float>(std::sin(kPi * std::min(1.0, t / 0.18)));
  }
  SweepBandPass(b, 1.5, [](double t) { return 1800.0 + 6000.0 * t; });
  Mix(b, Steady(0.04, 1400, {{1, 1.0f, 0.006}}), 0.17, 0.6f);
  b.resize(Samples(len));
  return Finish(b, 0.45f);
}

}  // namespace

const std::vector<SoundRecipe>& Recipes() {
  static const std::vector<SoundRecipe> r = {
      {"Engine1", true, "small four-cylinder engine, thin and buzzy (140 Hz firing)", Engine1},
      {"Engine2", true, "medium six-cylinder engine, smooth growl (165 Hz firing)", Engine2},
      {"Engine3", true, "large eight-cylinder engine, deep uneven burble (96 Hz firing)", Engine3},
      {"Crash", false, "car crash: impact thud, crumpling metal, ringing panels, glass", Crash},
      {"Skid", true, "tyre squeal loop", Skid},
      {"Bump1", false, "car-to-car knock", Bump1},
      {"Bump2", false, "roadside scrape", Bump2},
      {"Bump3", false, "light knock", Bump3},
      {"Horn1", false, "two-tone car horn, one blast", Horn1},
      {"Horn2", false, "higher horn, two beeps", Horn2},
      {"Siren", false, "police siren wail, two sweeps", Siren},
      {"IceCream", false, "ice-cream van music-box jingle", IceCream},
      {"Checkpoint", false, "rising chime arpeggio", Checkpoint},
      {"Coin1", false, "two-note coin pickup", Coin1},
      {"Coin2", false, "short coin clink for counting", Coin2},
      {"Woosh", false, "overtake woosh", Woosh},
      {"GearShift", false, "gear lever click and clunk", GearShift},
      {"Click1", false, "button click", Click1},
      {"Click2", false, "soft tock for paint and wheel choices", Click2},
      {"Slider", false, "panel slide swish with a tick", Slider},
  };
  return r;
}

const std::vector<SoundRecipe>& MusicRecipes() {
  static const std::vector<SoundRecipe> r = {
      {"MenuMusic", true, "garage music: eight bars in A minor at 112 bpm, pad, bass, bells, drums",
       MenuMusic},
  };
  return r;
}

const SoundRecipe* FindRecipe(const std::string& name) {
  for (const auto* list : {&Recipes(), &MusicRecipes()})
    for (const SoundRecipe& r : *list)
      if (name == r.name) return &r;
  return nullptr;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  std::vector<uint8_t> out;
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&out](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&out](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

}  // namespace tw::synth
