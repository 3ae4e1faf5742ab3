#include "engine/audio/clip_loader.h"

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/vorbis_decode.h"
#include "engine/base/log.h"

namespace bv {
namespace {

// The file a clip path names, or nothing when the path is not a clip's or would leave the
// folder.
std::optional<std::filesystem::path> fileFor(const std::filesystem::path& dir, std::string_view prefix,
                                             const std::string& path) {
  if (!path.starts_with(prefix)) return std::nullopt;
  const std::filesystem::path rel(path.substr(prefix.size()));
  if (rel.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  std::filesystem::path file = dir / rel;
  file += kSoundFileExtension;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

}  // namespace

void registerClipLoader(Resources& resources, std::filesystem::path soundDir) {
  resources.registerLoader<AudioClip>(
      [dir = std::move(soundDir)](Resources&, const std::string& path) -> std::shared_ptr<AudioClip> {
        const bool music = path.starts_with(kMusicResourcePrefix);
        const auto file = fileFor(dir, music ? kMusicResourcePrefix : kSoundResourcePrefix, path);
        if (!file) return nullptr;
        ClipDecodeResult r = music ? openVorbisStream(path, *file) : loadVorbisFileDeferred(path, *file);
        if (r.clip) return std::make_shared<AudioClip>(std::move(*r.clip));
        log::warn("Sound clip ", path, " stays silent: ", r.error);
        return std::make_shared<AudioClip>(path, 44100, 1, std::vector<std::int16_t>{});
      });
}

}  // namespace bv
