// Every voice is rendered onto a looped bus, so the tails of the last bar ring into the first,
// exactly as they do when the player loops the file; the room then runs as a loop too (see
// finishLoop). Together the last sample leads into the first as any other pair does.

#include "tools/sfxsynth/music.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tools/sfxsynth/master.h"
#include "tools/sfxsynth/voices.h"

namespace bv::sfx {
namespace {

constexpr double kBeat = 0.75;  // 80 beats a minute: 33075 frames, a whole number
constexpr int kBars = 16;
constexpr double kReverb = 0.3;

struct Chord {
  double bass;
  std::array<double, 3> pad;  // voice-led around middle C
};

constexpr Chord kF{41, {57, 60, 65}}, kDm{38, {57, 62, 65}}, kBb{46, {58, 62, 65}}, kC{48, {55, 60, 64}},
    kAm{45, {57, 60, 64}};
constexpr std::array<Chord, kBars> kProgression = {kF,  kDm, kBb, kC, kF,  kAm, kBb, kC,
                                                   kDm, kBb, kF,  kC, kBb, kC,  kF,  kF};

struct Note {
  double beats;
  double midi;  // 0: rest
};

// One list per bar, four beats each.
const std::array<std::vector<Note>, kBars> kMelody = {{
    {{1, 69}, {1, 72}, {1.5, 77}, {0.5, 76}},
    {{2, 74}, {1, 69}, {1, 72}},
    {{1, 70}, {1, 74}, {1, 77}, {1, 74}},
    {{2, 72}, {1, 76}, {1, 67}},
    {{1, 69}, {1, 72}, {1.5, 77}, {0.5, 79}},
    {{2, 76}, {1, 72}, {1, 69}},
    {{1, 70}, {1, 74}, {1, 77}, {1, 79}},
    {{1, 76}, {1, 74}, {2, 72}},
    {{1.5, 77}, {0.5, 76}, {1, 74}, {1, 69}},
    {{1.5, 70}, {0.5, 72}, {2, 74}},
    {{1.5, 72}, {0.5, 69}, {1, 65}, {1, 69}},
    {{2, 67}, {1, 72}, {1, 76}},
    {{1, 74}, {1, 77}, {1, 74}, {1, 70}},
    {{1, 72}, {1, 76}, {2, 79}},
    {{2, 77}, {1, 72}, {1, 69}},
    {{3, 65}, {1, 0}},
}};

void melody(Bus& bus) {
  for (int bar = 0; bar < kBars; ++bar) {
    double beat = bar * 4.0;
    for (const Note& n : kMelody[static_cast<std::size_t>(bar)]) {
      const double seconds = n.beats * kBeat;
      if (n.midi > 0) {
        addTone(bus, {.start = beat * kBeat,
                      .freq = midiToHz(n.midi),
                      .env = {0.01, std::min(0.6 * seconds, 0.4), 0.35 + 0.25 * seconds},
                      .gain = 0.5,
                      .triangle = 0.2,
                      .partials = {{2, 0.18, 0.5}}});
      }
      beat += n.beats;
    }
  }
}

void chords(Bus& bus) {
  const double barSeconds = 4 * kBeat;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = kProgression[static_cast<std::size_t>(bar)];
    const double start = bar * barSeconds;
    // Two copies a few cents apart, panned apart: a slow, warm beating instead of a static tone.
    for (double n : c.pad) {
      for (double detune : {-0.05, 0.05}) {
        addTone(bus, {.start = start,
                      .freq = midiToHz(n + detune),
                      .env = {0.6, barSeconds - 0.6, 0.4},
                      .gain = 0.09,
                      .triangle = 0.4,
                      .pan = detune < 0 ? -0.35 : 0.35});
      }
    }
    const bool lastBar = bar == kBars - 1;
    const double bassNotes[] = {c.bass, lastBar ? c.bass : c.bass + 7};
    for (int half = 0; half < 2; ++half) {
      addTone(bus, {.start = start + half * 2 * kBeat,
                    .freq = midiToHz(bassNotes[half]),
                    .env = {0.01, 0.6, 0.5},
                    .gain = 0.35,
                    .triangle = 0.15});
    }
    // Eighth notes over the chord, the top one an octave up.
    const double tones[] = {c.pad[0], c.pad[1], c.pad[2], c.pad[0] + 12};
    const int pattern[] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int i = 0; i < 8; ++i) {
      addTone(bus, {.start = start + i * kBeat / 2,
                    .freq = midiToHz(tones[pattern[i]]),
                    .env = {0.003, 0, 0.22},
                    .gain = 0.1,
                    .triangle = 0.5,
                    .pan = i % 2 ? 0.45 : -0.45});
    }
  }
}

}  // namespace

Bus renderMusic() {
  const auto frames = static_cast<std::size_t>(kBars * 4 * kBeat * kSampleRate);
  Bus bus = Bus::looped(2, frames);
  chords(bus);
  melody(bus);
  finishLoop(bus, kReverb);
  return bus;
}

}  // namespace bv::sfx
