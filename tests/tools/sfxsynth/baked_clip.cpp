#include "tests/tools/sfxsynth/baked_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/clip_loader.h"
#include "engine/audio/vorbis_decode.h"
#include "tools/sfxsynth/sound_paths.h"

namespace bv::test {
namespace {

double toDb(double v) { return v > 0 ? 20 * std::log10(v) : -200; }

}  // namespace

double BakedClip::peakDb() const {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return toDb(peak / 32768.0);
}

double BakedClip::rmsDb() const {
  if (samples.empty()) return -200;
  double sum = 0;
  for (std::int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
  return toDb(std::sqrt(sum / static_cast<double>(samples.size())));
}

BakedClip loadBaked(const std::string& path) {
  BakedClip clip;
  if (!std::filesystem::is_regular_file(path)) {
    clip.problem = "missing " + path;
    return clip;
  }
  ClipDecodeResult r = loadVorbisFile(path, path);
  if (!r.clip) {
    clip.problem = r.error;
    return clip;
  }
  clip.rate = r.clip->sampleRate();
  clip.channels = r.clip->channels();
  clip.samples = r.clip->samples();
  return clip;
}

std::string soundPath(const std::string& name) {
  return (std::filesystem::path(bv::kSoundDir) / (name + std::string(kSoundFileExtension))).string();
}

}  // namespace bv::test
