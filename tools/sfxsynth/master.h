#pragma once
// The last steps every clip goes through: low cut, a light room, trimming of the silent tail and
// loudness. Effects are all brought to one RMS level so none jumps out of the mix; the music
// sits well below them. A peak ceiling wins over the RMS target, so no clip ever clips.

#include "tools/sfxsynth/bus.h"

namespace bv::sfx {

inline constexpr double kEffectRmsDb = -20.0;
inline constexpr double kMusicRmsDb = -30.0;
inline constexpr double kCeilingDb = -1.5;  // sample peak; leaves room for 16-bit rounding

struct Loudness {
  double peakDb = -200, rmsDb = -200;  // over all channels, as `sox -n stats` reports "Overall"
};

Loudness measure(const Bus& bus);

// A one-shot: the room's tail is rendered past the last voice, then cut where it fades below
// -50 dB of the peak.
void finishEffect(Bus& bus, double reverbWet);

// A loop: every filter runs over the loop twice and keeps the second pass, so the state at the
// end equals the state the start was rendered from and the seam cannot click.
void finishLoop(Bus& bus, double reverbWet);

// Scales to `rmsDb`, or less when the peak would pass kCeilingDb. Returns the level reached.
Loudness normalise(Bus& bus, double rmsDb);

}  // namespace bv::sfx
