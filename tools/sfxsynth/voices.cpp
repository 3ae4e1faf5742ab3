#include "tools/sfxsynth/voices.h"

#include <algorithm>
#include <cmath>

namespace bv::sfx {
namespace {

constexpr double kTopHz = 16000;  // harmonics above this are left out, never aliased

std::int64_t firstFrame(double start) { return static_cast<std::int64_t>(std::llround(start * kSampleRate)); }

double vibrato(double hz, double cents, double delay, double t) {
  if (hz <= 0 || cents <= 0 || t < delay) return 1;
  // Eased in so the pitch does not wobble from the first moment.
  const double depth = cents * std::min(1.0, (t - delay) / 0.15);
  return std::pow(2.0, depth * std::sin(2 * kPi * hz * (t - delay)) / 1200.0);
}

// One period of a band-limited triangle with the first `harmonics` odd harmonics (1/k^2,
// alternating sign). Read with linear interpolation, whose error at this size is far below
// 16-bit resolution and which costs less than summing the harmonics for every sample.
class TriangleTable {
 public:
  explicit TriangleTable(int harmonics) : table_(kSize + 1) {
    for (std::size_t j = 0; j <= kSize; ++j) {
      const double x = 2 * kPi * static_cast<double>(j) / kSize;
      double sum = 0;
      for (int h = 0; h < harmonics; ++h) {
        const int k = 2 * h + 1;
        sum += (h % 2 == 0 ? 1.0 : -1.0) * std::sin(k * x) / (k * k);
      }
      table_[j] = sum * 8 / (kPi * kPi);
    }
  }
  double at(double phase) const {
    const double turns = phase / (2 * kPi);
    const double pos = (turns - std::floor(turns)) * kSize;
    const auto i = std::min(static_cast<std::size_t>(pos), kSize - 1);
    const double f = pos - static_cast<double>(i);
    return table_[i] + f * (table_[i + 1] - table_[i]);
  }

 private:
  static constexpr std::size_t kSize = 4096;
  std::vector<double> table_;
};

constexpr int kMaxHarmonics = 8;  // up to the 15th: beyond it the triangle adds nothing audible

// Every harmonic k with k * topFreq under kTopHz, so a sweep never aliases at its highest pitch.
// The tables are constant data, made once.
const TriangleTable& triangleFor(double topFreq) {
  static const std::vector<TriangleTable> tables = [] {
    std::vector<TriangleTable> t;
    for (int h = 1; h <= kMaxHarmonics; ++h) t.emplace_back(h);
    return t;
  }();
  const int harmonics = std::clamp(static_cast<int>((kTopHz / topFreq + 1) / 2), 1, kMaxHarmonics);
  return tables[static_cast<std::size_t>(harmonics - 1)];
}

}  // namespace

void addTone(Bus& bus, const Tone& tone) {
  const std::int64_t first = firstFrame(tone.start);
  const auto frames = static_cast<std::int64_t>(std::ceil(tone.env.length() * kSampleRate));
  const double topFreq = std::max(tone.freq, tone.sweepTo) * std::pow(2.0, tone.vibratoCents / 1200);
  // Partials too high for the voice's top pitch are dropped for the whole note, not switched
  // off mid-sweep, which would click.
  std::vector<Partial> partials;
  std::vector<Envelope> partialEnv;
  for (const Partial& p : tone.partials) {
    if (p.ratio * topFreq >= kTopHz) continue;
    Envelope e = tone.env;
    e.hold *= p.decayScale;
    e.decay *= p.decayScale;
    partials.push_back(p);
    partialEnv.push_back(e);
  }
  const Bus::Pan pan = Bus::pan(tone.pan);
  const TriangleTable& triangle = triangleFor(topFreq);
  double phase = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double freq = sweep(tone.freq, tone.sweepTo, tone.sweepTime, t) *
                        vibrato(tone.vibratoHz, tone.vibratoCents, tone.vibratoDelay, t);
    double v = tone.env.at(t) * ((1 - tone.triangle) * std::sin(phase) +
                                 (tone.triangle > 0 ? tone.triangle * triangle.at(phase) : 0.0));
    for (std::size_t p = 0; p < partials.size(); ++p) {
      v += partials[p].gain * partialEnv[p].at(t) * std::sin(partials[p].ratio * phase);
    }
    bus.addPanned(first + i, pan, static_cast<float>(v * tone.gain));
    phase += 2 * kPi * freq / kSampleRate;
  }
}

void addNoise(Bus& bus, const NoiseBurst& burst) {
  const std::int64_t first = firstFrame(burst.start);
  const auto frames = static_cast<std::int64_t>(std::ceil(burst.env.length() * kSampleRate));
  Noise noise(burst.seed);
  // Two band-passes in series: a steeper skirt, so a whoosh sounds airy rather than hissy.
  Biquad a, b;
  const Bus::Pan pan = Bus::pan(burst.pan);
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    if (i % 16 == 0) {
      const double centre = sweep(burst.centre, burst.sweepTo, burst.sweepTime, t);
      a.setBandpass(centre, burst.q);
      b.setBandpass(centre, burst.q);
    }
    double level = burst.env.at(t);
    if (burst.tremoloHz > 0) {
      level *= 1 - burst.tremoloDepth * (0.5 + 0.5 * std::sin(2 * kPi * burst.tremoloHz * t));
    }
    const float v = b.process(a.process(noise.next()));
    bus.addPanned(first + i, pan, static_cast<float>(v * level * burst.gain));
  }
}

void addVowel(Bus& bus, const Vowel& vowel) {
  const std::int64_t first = firstFrame(vowel.start);
  const auto frames = static_cast<std::int64_t>(std::ceil(vowel.env.length() * kSampleRate));
  // Harmonic weights are fixed per note: vibrato moves them a few cents, too little to matter.
  std::vector<double> weights;
  for (int k = 1; k * vowel.freq < 6000; ++k) {
    const double f = k * vowel.freq;
    double shape = 0;
    for (const Formant& fm : vowel.formants) {
      const double x = (f - fm.freq) / (fm.bandwidth / 2);
      shape += fm.gain / std::sqrt(1 + x * x);
    }
    weights.push_back(shape / k);  // the soft roll-off of a relaxed voice
  }
  const Bus::Pan pan = Bus::pan(vowel.pan);
  double phase = 0;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    double v = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) v += weights[k] * std::sin((k + 1) * phase);
    bus.addPanned(first + i, pan, static_cast<float>(v * vowel.env.at(t) * vowel.gain));
    phase += 2 * kPi * vowel.freq * vibrato(vowel.vibratoHz, vowel.vibratoCents, vowel.vibratoDelay, t) /
             kSampleRate;
  }
}

}  // namespace bv::sfx
