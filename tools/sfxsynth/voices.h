#pragma once
// The three kinds of voice every clip is made of, each added into a bus at a start time:
//  - Tone: sine blended towards a band-limited triangle, with an optional pitch sweep, vibrato
//    and extra (possibly inharmonic) partials for bells and coins.
//  - NoiseBurst: seeded white noise through a swept band-pass, with optional tremolo (whooshes,
//    confetti, crowd).
//  - Vowel: additive harmonics weighted by formant peaks, a sung "ah" without any speech.

#include <cstdint>
#include <vector>

#include "tools/sfxsynth/bus.h"
#include "tools/sfxsynth/dsp.h"

namespace bv::sfx {

struct Partial {
  double ratio = 1;  // frequency relative to the fundamental
  double gain = 1;
  double decayScale = 1;  // higher partials die sooner, as on struck metal and wood
};

struct Tone {
  double start = 0;  // s
  double freq = 440;
  double sweepTo = 0;  // Hz, 0: steady pitch
  double sweepTime = 0.05;
  Envelope env;
  double gain = 1;
  double triangle = 0;  // 0: pure sine .. 1: triangle
  double vibratoHz = 0, vibratoCents = 0, vibratoDelay = 0;
  double pan = 0;
  std::vector<Partial> partials = {};  // added on top of the fundamental
};

struct NoiseBurst {
  double start = 0;
  Envelope env;
  double gain = 1;
  double centre = 1000;  // band-pass centre, Hz
  double sweepTo = 0;
  double sweepTime = 0.1;
  double q = 1;
  double tremoloHz = 0, tremoloDepth = 0;
  double pan = 0;
  std::uint32_t seed = 1;
};

struct Formant {
  double freq, bandwidth, gain;
};

struct Vowel {
  double start = 0;
  double freq = 220;
  Envelope env;
  double gain = 1;
  std::vector<Formant> formants = {};
  double vibratoHz = 0, vibratoCents = 0, vibratoDelay = 0;
  double pan = 0;
};

void addTone(Bus& bus, const Tone& tone);
void addNoise(Bus& bus, const NoiseBurst& burst);
void addVowel(Bus& bus, const Vowel& vowel);

}  // namespace bv::sfx
