#include "engine/audio/vorbis_decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace bv {
namespace {

// Far above any effect the game ships; a larger file is a wrong file, and decoding it would
// hold hundreds of megabytes. The decoded size is capped too: a tiny file can hold hours of
// silence.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
constexpr std::size_t kMaxDecodedBytes = 64u << 20;

std::string vorbisError(int code) {
  switch (code) {
    case OV_EREAD:
      return "read error";
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis file";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    case OV_EBADHEADER:
      return "broken Vorbis header";
    case OV_EFAULT:
      return "decoder fault";
    case OV_EBADLINK:
      return "broken stream link";
    case OV_ENOSEEK:
      return "stream cannot seek";
    case OV_EINVAL:
      return "invalid stream";
    default:
      return "decoder error " + std::to_string(code);
  }
}

// libvorbisfile reads through these, so a file in memory needs no temporary copy on disk.
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;

  static std::size_t read(void* out, std::size_t size, std::size_t count, void* self) {
    auto& r = *static_cast<MemoryReader*>(self);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (r.bytes.size() - r.at) / size);
    std::memcpy(out, r.bytes.data() + r.at, n * size);
    r.at += n * size;
    return n;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto& r = *static_cast<MemoryReader*>(self);
    const auto size = static_cast<ogg_int64_t>(r.bytes.size());
    ogg_int64_t to = offset;
    if (whence == SEEK_CUR) to += static_cast<ogg_int64_t>(r.at);
    if (whence == SEEK_END) to += size;
    if (to < 0 || to > size) return -1;
    r.at = static_cast<std::size_t>(to);
    return 0;
  }
  static long tell(void* self) { return static_cast<long>(static_cast<MemoryReader*>(self)->at); }
};

// An opened file, cleared on every path out.
class VorbisFile {
 public:
  VorbisFile() = default;
  ~VorbisFile() {
    if (open_) ov_clear(&file_);
  }
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;

  int openMemory(MemoryReader& reader) {
    const ov_callbacks callbacks{MemoryReader::read, MemoryReader::seek, nullptr, MemoryReader::tell};
    return opened(ov_open_callbacks(&reader, &file_, nullptr, 0, callbacks));
  }
  int openPath(const std::filesystem::path& path) { return opened(ov_fopen(path.c_str(), &file_)); }
  OggVorbis_File* get() { return &file_; }

 private:
  int opened(int result) {
    open_ = result == 0;
    return result;
  }
  OggVorbis_File file_{};
  bool open_ = false;
};

struct Format {
  int rate = 0;
  int channels = 0;
  std::size_t frames = 0;
};

// One format for the whole file: a chained file whose links differ is refused.
std::optional<Format> formatOf(OggVorbis_File* vf, std::string& error) {
  const vorbis_info* first = ov_info(vf, 0);
  if (!first || first->channels < 1 || first->rate < 1) {
    error = "no usable format in the Vorbis header";
    return std::nullopt;
  }
  for (long link = 1; link < ov_streams(vf); ++link) {
    const vorbis_info* vi = ov_info(vf, static_cast<int>(link));
    if (!vi || vi->channels != first->channels || vi->rate != first->rate) {
      error = "the format changes part way through";
      return std::nullopt;
    }
  }
  const ogg_int64_t total = ov_pcm_total(vf, -1);
  if (total < 0) {
    error = "no length (" + vorbisError(static_cast<int>(total)) + ")";
    return std::nullopt;
  }
  return Format{static_cast<int>(first->rate), first->channels, static_cast<std::size_t>(total)};
}

std::optional<std::vector<std::int16_t>> readAll(OggVorbis_File* vf, const Format& f, std::string& error) {
  std::vector<std::int16_t> samples;
  samples.reserve(f.frames * static_cast<std::size_t>(f.channels));  // within the cap: checked on opening
  constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
  char buffer[8192];
  int link = 0;
  for (;;) {
    const long got = ov_read(vf, buffer, sizeof buffer, kBigEndian, 2, 1, &link);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a damaged page is skipped; the rest still plays
    if (got < 0) {
      error = vorbisError(static_cast<int>(got));
      return std::nullopt;
    }
    const std::size_t n = static_cast<std::size_t>(got) / sizeof(std::int16_t);
    if ((samples.size() + n) * sizeof(std::int16_t) > kMaxDecodedBytes) {  // a header that lied
      error = "decodes to more than " + std::to_string(kMaxDecodedBytes >> 20) + " MiB";
      return std::nullopt;
    }
    const std::size_t at = samples.size();
    samples.resize(at + n);
    std::memcpy(samples.data() + at, buffer, n * sizeof(std::int16_t));
  }
  if (samples.empty()) {
    error = "no audio in the file";
    return std::nullopt;
  }
  return samples;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + " (" + ec.message() + ")";
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    error = file.string() + " is too large (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  return bytes;
}

// An Ogg Vorbis file in memory, opened once it is known to hold audio that fits.
struct Opened {
  MemoryReader reader;
  VorbisFile file;
  Format format;
};

std::unique_ptr<Opened> open(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.empty()) {
    error = "empty file";
    return nullptr;
  }
  if (bytes.size() > kMaxFileBytes) {
    error = "too large (" + std::to_string(bytes.size()) + " bytes)";
    return nullptr;
  }
  auto o = std::make_unique<Opened>();
  o->reader.bytes = bytes;
  if (const int r = o->file.openMemory(o->reader); r != 0) {
    error = vorbisError(r);
    return nullptr;
  }
  const std::optional<Format> format = formatOf(o->file.get(), error);
  if (!format) return nullptr;
  if (format->frames == 0) {
    error = "no audio in the file";
    return nullptr;
  }
  if (format->frames * static_cast<std::size_t>(format->channels) * sizeof(std::int16_t) > kMaxDecodedBytes) {
    error = "decodes to more than " + std::to_string(kMaxDecodedBytes >> 20) + " MiB";
    return nullptr;
  }
  o->format = *format;
  return o;
}

}  // namespace

ClipDecodeResult decodeVorbis(std::string name, std::span<const std::uint8_t> bytes) {
  ClipDecodeResult result;
  const auto o = open(bytes, result.error);
  if (!o) return result;
  auto samples = readAll(o->file.get(), o->format, result.error);
  if (!samples) return result;
  result.clip.emplace(std::move(name), o->format.rate, o->format.channels, std::move(*samples));
  return result;
}

ClipDecodeResult loadVorbisFile(std::string name, const std::filesystem::path& file) {
  ClipDecodeResult result;
  const auto bytes = readFile(file, result.error);
  if (!bytes) return result;
  result = decodeVorbis(std::move(name), *bytes);
  if (!result.clip) result.error = file.string() + ": " + result.error;
  return result;
}

ClipDecodeResult loadVorbisFileDeferred(std::string name, const std::filesystem::path& file) {
  ClipDecodeResult result;
  auto bytes = readFile(file, result.error);
  if (!bytes) return result;
  Format format;
  if (const auto o = open(*bytes, result.error)) {
    format = o->format;
  } else {
    result.error = file.string() + ": " + result.error;
    return result;
  }
  result.clip.emplace(
      AudioClip::deferred(std::move(name), format.rate, format.channels, std::move(*bytes),
                          [file](std::span<const std::uint8_t> encoded,
                                 std::string& error) -> std::optional<std::vector<std::int16_t>> {
                            const auto o = open(encoded, error);
                            auto samples = o ? readAll(o->file.get(), o->format, error) : std::nullopt;
                            if (!samples) error = file.string() + ": " + error;
                            return samples;
                          }));
  return result;
}

ClipDecodeResult openVorbisStream(std::string name, const std::filesystem::path& file) {
  ClipDecodeResult result;
  VorbisFile vf;
  if (const int r = vf.openPath(file); r != 0) {
    result.error = file.string() + ": " + (r == -1 ? std::string("cannot open") : vorbisError(r));
    return result;
  }
  const std::optional<Format> format = formatOf(vf.get(), result.error);
  if (!format || format->frames == 0) {
    result.error = file.string() + ": " + (format ? std::string("no audio in the file") : result.error);
    return result;
  }
  result.clip.emplace(
      AudioClip::stream(std::move(name), file, format->rate, format->channels, format->frames));
  return result;
}

}  // namespace bv
