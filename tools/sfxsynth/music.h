#pragma once
// The background tune: a calm sixteen-bar loop in F major at 80 beats a minute (48 s), a
// music-box melody over soft pad chords, a round bass and a quiet plucked arpeggio, in stereo.

#include "tools/sfxsynth/bus.h"

namespace bv::sfx {

// Rendered on a looped bus and through the looped room, ready for normalising.
Bus renderMusic();

}  // namespace bv::sfx
