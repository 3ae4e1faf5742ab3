/*
 * Clamps a copy of the bus, has encodeVorbis build the complete stream in memory and only then
 * touches the disk, so an encoding failure creates no file. The caller's bus stays unchanged.
 */
#include "tools/sfxsynth/ogg_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/sfxsynth/dsp.h"
#include "tools/sfxsynth/vorbis_encode.h"

namespace bv::sfx {

Status writeOgg(const std::string& path, const Bus& bus, float quality, const std::string& serialName) {
  // The bus may hold values a hair past full scale; the encoder wants -1..1.
  std::vector<std::vector<float>> channels;
  for (int c = 0; c < bus.channels(); ++c) {
    channels.push_back(bus.channel(c));
    for (float& v : channels.back()) v = std::clamp(v, -1.0f, 1.0f);
  }
  const VorbisResult encoded = encodeVorbis(
      channels, {.sampleRate = kSampleRate, .quality = quality, .serial = streamSerial(serialName)});
  if (!encoded.bytes) return Status::fail("cannot encode " + path + ": " + encoded.error);
  const std::vector<std::uint8_t>& bytes = *encoded.bytes;

  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) return Status::fail("cannot write " + part + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose can overwrite errno, so the value left by fwrite is kept for the message about a failed
  // write.
  const int writeErrno = errno;
  // fclose flushes what is still buffered, so a full disk may show up only here. It stands first
  // in the condition so that the file is closed even after a short write.
  if (std::fclose(file) != 0 || !written) {
    std::remove(part.c_str());
    return Status::fail("cannot write " + part + ": " + std::strerror(written ? errno : writeErrno));
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::remove(part.c_str());
    return Status::fail("cannot rename " + part + " to " + path + ": " + ec.message());
  }
  return Status::ok();
}

}  // namespace bv::sfx
