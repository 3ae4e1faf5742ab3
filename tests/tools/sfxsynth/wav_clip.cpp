#include "tests/tools/sfxsynth/wav_clip.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tools/sfxsynth/sound_paths.h"

namespace bv::test {
namespace {

double toDb(double v) { return v > 0 ? 20 * std::log10(v) : -200; }

// SDL forgives a wrong RIFF size; stricter players do not.
std::string checkRiffHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[12] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return "shorter than a RIFF header";
  if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0) return "not RIFF/WAVE";
  const std::uint32_t riffSize = h[4] | (h[5] << 8) | (h[6] << 16) | (static_cast<std::uint32_t>(h[7]) << 24);
  const auto fileSize = std::filesystem::file_size(path);
  if (riffSize + 8 != fileSize) {
    return "RIFF size " + std::to_string(riffSize) + " for a file of " + std::to_string(fileSize) + " bytes";
  }
  return "";
}

}  // namespace

double WavClip::peakDb() const {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return toDb(peak / 32768.0);
}

double WavClip::rmsDb() const {
  if (samples.empty()) return -200;
  double sum = 0;
  for (std::int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
  return toDb(std::sqrt(sum / static_cast<double>(samples.size())));
}

WavClip loadWav(const std::string& path) {
  WavClip clip;
  if (!std::filesystem::is_regular_file(path)) {
    clip.problem = "missing " + path;
    return clip;
  }
  if (std::string header = checkRiffHeader(path); !header.empty()) {
    clip.problem = path + ": " + header;
    return clip;
  }
  SDL_AudioSpec format{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &format, &data, &length)) {
    clip.problem = path + ": " + SDL_GetError();
    return clip;
  }
  if (format.format != AUDIO_S16LSB) {
    clip.problem = path + ": not 16-bit PCM";
  } else {
    clip.rate = format.freq;
    clip.channels = format.channels;
    clip.samples.resize(length / 2);
    std::memcpy(clip.samples.data(), data, clip.samples.size() * 2);
  }
  SDL_FreeWAV(data);
  return clip;
}

std::string soundPath(const std::string& name) {
  return (std::filesystem::path(bv::kSoundDir) / (name + ".wav")).string();
}

}  // namespace bv::test
