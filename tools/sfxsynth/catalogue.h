#pragma once
// Every clip the tool can make, by file name: the effects at one shared loudness, the music
// well below them.

#include <functional>
#include <string>
#include <vector>

#include "tools/sfxsynth/bus.h"

namespace bv::sfx {

struct ClipRecipe {
  std::string name;
  double rmsDb;                 // loudness target
  std::function<Bus()> render;  // finished but not yet normalised
};

std::vector<ClipRecipe> catalogue();

}  // namespace bv::sfx
