/*
 * Builds a whole WAV file in memory, a 44-byte header followed by interleaved samples, then writes
 * it to a side file and renames that. The put helpers append little-endian fields in the order the
 * format fixes, so the order of the calls in writeWav is the file layout.
 */
#include "tools/sfxsynth/wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/sfxsynth/dsp.h"

namespace bv::sfx {
namespace {

// Shifts instead of copying memory, so the low byte comes first on any host: 0x1234 becomes 34 12.
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

// Copies exactly four characters, hence the trailing space in "fmt ".
void putTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Clamping comes before the narrowing cast, so a value past full scale saturates instead of
// wrapping: 1.0 gives 32767, and 1.5 gives 49151, which is cut to 32767.
std::int16_t toPcm(float v) {
  const long q = std::lround(static_cast<double>(v) * 32767.0);
  return static_cast<std::int16_t>(std::clamp(q, -32768L, 32767L));
}

}  // namespace

Status writeWav(const std::string& path, const Bus& bus) {
  const auto channels = static_cast<std::uint16_t>(bus.channels());
  const auto frames = static_cast<std::uint32_t>(bus.frames());
  const std::uint32_t dataBytes = frames * channels * 2u;

  std::vector<unsigned char> bytes;
  bytes.reserve(44 + dataBytes);
  putTag(bytes, "RIFF");
  // The size leaves out the RIFF tag and this field itself: 44 - 8 = 36 bytes of header plus the
  // samples.
  put32(bytes, 36 + dataBytes);
  putTag(bytes, "WAVE");
  putTag(bytes, "fmt ");
  put32(bytes, 16);
  put16(bytes, 1);  // PCM
  put16(bytes, channels);
  put32(bytes, kSampleRate);
  // Bytes per second: 88200 for mono at 44100 Hz.
  put32(bytes, kSampleRate * channels * 2u);
  put16(bytes, static_cast<std::uint16_t>(channels * 2));
  put16(bytes, 16);
  putTag(bytes, "data");
  put32(bytes, dataBytes);
  // One sample of each channel per frame, so stereo runs left, right, left, right.
  for (std::uint32_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) put16(bytes, static_cast<std::uint16_t>(toPcm(bus.channel(c)[i])));
  }

  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) return Status::fail("cannot write " + part + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeErrno = errno;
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
