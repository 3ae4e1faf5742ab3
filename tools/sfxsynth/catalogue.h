#pragma once
// Every clip the tool can make, by file name: the effects at one shared loudness, the music
// well below them, each with the Vorbis quality it is stored at.

#include <functional>
#include <string>
#include <vector>

#include "tools/sfxsynth/bus.h"

namespace bv::sfx {

struct ClipRecipe {
  std::string name;
  double rmsDb;                 // loudness target
  float quality;                // libvorbisenc's -0.1..1 scale
  std::function<Bus()> render;  // finished but not yet normalised
};

std::vector<ClipRecipe> catalogue();

}  // namespace bv::sfx
