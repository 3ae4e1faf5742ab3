/*
 * Feeds float channels to libvorbis in chunks and collects the finished Ogg pages in one byte
 * vector. encodeVorbis checks the channels, then drives an Encoder in a fixed order: start writes
 * the headers, write takes the audio, finish ends the stream and take hands over the bytes. Both
 * write and finish call drain, which moves whatever is ready from analysis through packets to
 * pages.
 */
#include "tools/sfxsynth/vorbis_encode.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace bv::sfx {
namespace {

// libvorbis keeps its state in four C structs that must be torn down in reverse order.
class Encoder {
 public:
  // These two initialisers cannot fail, so only the later stages need a flag telling the
  // destructor whether to clear them.
  Encoder() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~Encoder() {
    if (streamOpen_) ogg_stream_clear(&stream_);
    if (blockOpen_) vorbis_block_clear(&block_);
    if (dspOpen_) vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // Returns an empty string on success. Each flag is set right after its stage is initialised, so
  // an early return leaves the destructor only the stages that exist.
  std::string start(int channels, const VorbisSettings& s) {
    if (vorbis_encode_init_vbr(&info_, channels, s.sampleRate, s.quality) != 0)
      return "libvorbisenc refuses " + std::to_string(channels) + " channels at " +
             std::to_string(s.sampleRate) + " Hz, quality " + std::to_string(s.quality);
    if (vorbis_analysis_init(&dsp_, &info_) != 0) return "libvorbis could not start its analysis";
    dspOpen_ = true;
    vorbis_block_init(&dsp_, &block_);
    blockOpen_ = true;
    ogg_stream_init(&stream_, static_cast<int>(s.serial));
    streamOpen_ = true;

    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &id);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // The audio starts on a page of its own, as players expect.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) append(page);
    return "";
  }

  // The range from..from+count must lie inside every channel, and count must not be 0, because
  // libvorbis reads a count of 0 as the end of the input.
  void write(std::span<const std::vector<float>> channels, std::size_t from, std::size_t count) {
    float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
    for (std::size_t c = 0; c < channels.size(); ++c)
      std::memcpy(buffer[c], channels[c].data() + from, count * sizeof(float));
    vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
    drain();
  }

  // The zero count makes libvorbis release its last blocks and mark the final packet as end of
  // stream; that mark lets ogg_stream_pageout give out the last, partly filled page without a
  // flush.
  void finish() {
    vorbis_analysis_wrote(&dsp_, 0);
    drain();
  }

  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  void drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      // No packet is asked for here, because the bitrate step below hands them out.
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) append(page);
      }
    }
  }

  void append(const ogg_page& page) {
    out_.insert(out_.end(), page.header, page.header + page.header_len);
    out_.insert(out_.end(), page.body, page.body + page.body_len);
  }

  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  bool dspOpen_ = false, blockOpen_ = false, streamOpen_ = false;
  std::vector<std::uint8_t> out_;
};

constexpr std::size_t kChunkFrames = 4096;

}  // namespace

VorbisResult encodeVorbis(std::span<const std::vector<float>> channels, const VorbisSettings& settings) {
  VorbisResult result;
  if (channels.empty()) {
    result.error = "no channels to encode";
    return result;
  }
  const std::size_t frames = channels[0].size();
  // write copies the same range from every channel, so a channel shorter than the first would be
  // read past its end.
  for (const std::vector<float>& c : channels)
    if (c.size() != frames) {
      result.error = "channels of different lengths";
      return result;
    }
  Encoder encoder;
  if (std::string e = encoder.start(static_cast<int>(channels.size()), settings); !e.empty()) {
    result.error = e;
    return result;
  }
  // The last chunk is cut to what remains: 10000 frames go in as 4096, 4096 and 1808.
  for (std::size_t at = 0; at < frames; at += kChunkFrames)
    encoder.write(channels, at, std::min(kChunkFrames, frames - at));
  encoder.finish();
  result.bytes = encoder.take();
  return result;
}

std::uint32_t streamSerial(const std::string& name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  // unsigned char keeps bytes above 127 from being sign-extended into the hash, which would make
  // the serial depend on the platform's char.
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  return h;
}

}  // namespace bv::sfx
