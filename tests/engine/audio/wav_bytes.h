#pragma once
// Hand-built WAV files for the clip tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bv::test {

inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// formatTag 1: integer PCM, 3: IEEE float.
inline std::vector<std::uint8_t> wavBytes(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate,
                                          std::uint16_t bits, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> b;
  const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put32(b, static_cast<std::uint32_t>(36 + data.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, formatTag);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * blockAlign);
  put16(b, blockAlign);
  put16(b, bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

inline std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> d;
  for (std::int16_t s : samples) put16(d, static_cast<std::uint16_t>(s));
  return d;
}

inline std::vector<std::uint8_t> float32(const std::vector<float>& samples) {
  std::vector<std::uint8_t> d;
  for (float f : samples) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    put32(d, u);
  }
  return d;
}

}  // namespace bv::test
