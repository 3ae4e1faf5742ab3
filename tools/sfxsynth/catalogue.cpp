#include "tools/sfxsynth/catalogue.h"

#include "tools/sfxsynth/effects.h"
#include "tools/sfxsynth/master.h"
#include "tools/sfxsynth/music.h"

namespace bv::sfx {
namespace {

// Effects start on a sharp attack at the very first sample, where Vorbis smears the most:
// below 0.7 the first samples jump off silence (a click) and spiky clips pass their peak
// ceiling. They are small either way (a sixth of the 16-bit size); the long, soft music
// sounds the same at 0.4, a tenth of its 16-bit size or less.
constexpr float kEffectQuality = 0.7f;
constexpr float kMusicQuality = 0.4f;

}  // namespace

std::vector<ClipRecipe> catalogue() {
  std::vector<ClipRecipe> clips;
  for (const EffectRecipe& e : effectRecipes()) {
    clips.push_back({e.name, kEffectRmsDb, kEffectQuality, [e] {
                       Bus bus = Bus::growing(1);
                       e.voices(bus);
                       finishEffect(bus, e.reverb);
                       return bus;
                     }});
  }
  clips.push_back({"music_bg", kMusicRmsDb, kMusicQuality, renderMusic});
  return clips;
}

}  // namespace bv::sfx
