#include "engine/audio/clip_loader.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/base/log.h"

namespace bv {
namespace {

// Far above any effect or loop the game ships; a larger file is a wrong file, and
// decoding it would hold hundreds of megabytes.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::string sdlError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "unknown error";
}

// SDL's converter works in place on a buffer len_mult times the input.
std::optional<std::vector<std::int16_t>> toS16(const SDL_AudioSpec& wav, const Uint8* data, Uint32 len) {
  SDL_AudioCVT cvt;
  const int built =
      SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, wav.channels, wav.freq);
  if (built < 0) return std::nullopt;
  if (len == 0) return std::vector<std::int16_t>{};
  std::vector<Uint8> buf(static_cast<std::size_t>(len) * static_cast<std::size_t>(cvt.len_mult) + 8);
  std::memcpy(buf.data(), data, len);
  if (built > 0) {
    cvt.buf = buf.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) return std::nullopt;
    len = static_cast<Uint32>(cvt.len_cvt);
  }
  std::vector<std::int16_t> out(len / sizeof(std::int16_t));
  std::memcpy(out.data(), buf.data(), out.size() * sizeof(std::int16_t));
  return out;
}

}  // namespace

ClipDecodeResult decodeWav(std::string name, std::span<const std::uint8_t> bytes) {
  ClipDecodeResult result;
  if (bytes.empty()) {
    result.error = "empty file";
    return result;
  }
  if (bytes.size() > kMaxFileBytes) {
    result.error = "too large (" + std::to_string(bytes.size()) + " bytes)";
    return result;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    result.error = sdlError();
    return result;
  }
  SDL_AudioSpec wav{};
  Uint8* data = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &wav, &data, &len)) {
    result.error = "not a readable WAV file (" + sdlError() + ")";
    return result;
  }
  auto samples = toS16(wav, data, len);
  SDL_FreeWAV(data);
  if (!samples) {
    result.error = "unsupported sample format (" + sdlError() + ")";
    return result;
  }
  result.clip.emplace(std::move(name), wav.freq, wav.channels, std::move(*samples));
  return result;
}

ClipDecodeResult loadWavFile(std::string name, const std::filesystem::path& file) {
  ClipDecodeResult result;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    result.error = "cannot read " + file.string() + " (" + ec.message() + ")";
    return result;
  }
  if (size > kMaxFileBytes) {
    result.error = file.string() + " is too large (" + std::to_string(size) + " bytes)";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    result.error = "cannot read " + file.string();
    return result;
  }
  result = decodeWav(std::move(name), bytes);
  if (!result.clip) result.error = file.string() + ": " + result.error;
  return result;
}

void registerClipLoader(Resources& resources, std::filesystem::path soundDir) {
  resources.registerLoader<AudioClip>(
      [dir = std::move(soundDir)](Resources&, const std::string& path) -> std::shared_ptr<AudioClip> {
        if (!path.starts_with(kSoundResourcePrefix)) return nullptr;
        const std::filesystem::path rel(path.substr(kSoundResourcePrefix.size()));
        // A clip name never leaves the sound folder.
        if (rel.empty() || rel.is_absolute()) return nullptr;
        for (const auto& part : rel)
          if (part == "..") return nullptr;
        std::filesystem::path file = dir / rel;
        file += ".wav";
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
        ClipDecodeResult r = loadWavFile(path, file);
        if (r.clip) return std::make_shared<AudioClip>(std::move(*r.clip));
        log::warn("Sound clip ", path, " stays silent: ", r.error);
        return std::make_shared<AudioClip>(path, 44100, 1, std::vector<std::int16_t>{});
      });
}

}  // namespace bv
