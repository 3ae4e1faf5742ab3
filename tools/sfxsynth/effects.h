#pragma once
// The game's sound effects, one recipe per clip. A recipe only places voices on a mono bus; the
// room, trim and loudness are added by the master steps, the same for every effect.

#include <vector>

#include "tools/sfxsynth/bus.h"

namespace bv::sfx {

struct EffectRecipe {
  const char* name;  // the clip's file name without ".ogg"
  double reverb;     // wet amount of the shared room
  void (*voices)(Bus& bus);
};

std::vector<EffectRecipe> effectRecipes();

}  // namespace bv::sfx
