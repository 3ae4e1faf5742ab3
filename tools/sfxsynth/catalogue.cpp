#include "tools/sfxsynth/catalogue.h"

#include "tools/sfxsynth/effects.h"
#include "tools/sfxsynth/master.h"
#include "tools/sfxsynth/music.h"

namespace bv::sfx {

std::vector<ClipRecipe> catalogue() {
  std::vector<ClipRecipe> clips;
  for (const EffectRecipe& e : effectRecipes()) {
    clips.push_back({e.name, kEffectRmsDb, [e] {
                       Bus bus = Bus::growing(1);
                       e.voices(bus);
                       finishEffect(bus, e.reverb);
                       return bus;
                     }});
  }
  clips.push_back({"music_bg", kMusicRmsDb, renderMusic});
  return clips;
}

}  // namespace bv::sfx
