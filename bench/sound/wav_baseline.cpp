#include "bench/sound/wav_baseline.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/vorbis_decode.h"

namespace bench {
namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::uint8_t> wavBytes(const bv::AudioClip& clip) {
  const auto channels = static_cast<std::uint32_t>(clip.channels());
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
  const auto data = static_cast<std::uint32_t>(clip.samples().size() * 2);
  std::vector<std::uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(b, 36 + data, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(b, 16, 4);
  put(b, 1, 2);
  put(b, channels, 2);
  put(b, rate, 4);
  put(b, rate * channels * 2, 4);
  put(b, channels * 2, 2);
  put(b, 16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(b, data, 4);
  for (std::int16_t s : clip.samples()) put(b, static_cast<std::uint16_t>(s), 2);
  return b;
}

std::shared_ptr<bv::AudioClip> loadWav(const std::string& name, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec format{};
  Uint8* data = nullptr;
  Uint32 len = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &data, &len)) return nullptr;
  std::vector<std::int16_t> samples(len / 2);
  std::memcpy(samples.data(), data, samples.size() * 2);
  SDL_FreeWAV(data);
  return std::make_shared<bv::AudioClip>(name, format.freq, format.channels, std::move(samples));
}

}  // namespace

bool writeWavCopies(const std::filesystem::path& oggDir, const std::filesystem::path& wavDir) {
  std::filesystem::create_directories(wavDir);
  for (const auto& entry : std::filesystem::directory_iterator(oggDir)) {
    if (entry.path().extension() != ".ogg") continue;
    const bv::ClipDecodeResult r = bv::loadVorbisFile(entry.path().stem().string(), entry.path());
    if (!r.clip) {
      std::fprintf(stderr, "bench_sound: %s\n", r.error.c_str());
      return false;
    }
    const std::vector<std::uint8_t> bytes = wavBytes(*r.clip);
    std::ofstream(wavDir / (entry.path().stem().string() + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return true;
}

void registerWavLoader(bv::Resources& resources, std::filesystem::path wavDir) {
  resources.registerLoader<bv::AudioClip>(
      [dir = std::move(wavDir)](bv::Resources&, const std::string& path) -> std::shared_ptr<bv::AudioClip> {
        const auto slash = path.find('/');
        if (slash == std::string::npos) return nullptr;
        return loadWav(path, dir / (path.substr(slash + 1) + ".wav"));
      });
}

}  // namespace bench
