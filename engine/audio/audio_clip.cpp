#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "engine/base/log.h"

namespace bv {
namespace {

std::uint64_t nextClipId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)),
      id_(nextClipId()) {
  if (sampleRate_ < 1 || channels_ < 1) {
    log::warn("Audio clip '", name_, "': bad format (", sampleRate, " Hz, ", channels,
              " channels); using 44100 Hz mono");
    sampleRate_ = sampleRate_ < 1 ? 44100 : sampleRate_;
    channels_ = channels_ < 1 ? 1 : channels_;
  }
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

struct AudioClip::Deferred {
  std::vector<std::uint8_t> encoded;
  Decoder decode;
  std::vector<std::int16_t> samples;
  bool done = false;
};

AudioClip AudioClip::stream(std::string name, std::filesystem::path file, int sampleRate, int channels,
                            std::size_t frames) {
  AudioClip clip(std::move(name), sampleRate, channels, {});
  clip.file_ = std::move(file);
  clip.streamFrames_ = frames;
  return clip;
}

AudioClip AudioClip::deferred(std::string name, int sampleRate, int channels,
                              std::vector<std::uint8_t> encoded, Decoder decode) {
  AudioClip clip(std::move(name), sampleRate, channels, {});
  clip.deferred_ = std::make_shared<Deferred>();
  clip.deferred_->encoded = std::move(encoded);
  clip.deferred_->decode = std::move(decode);
  return clip;
}

const std::vector<std::int16_t>& AudioClip::samples() const {
  return deferred_ ? decodeDeferred() : samples_;
}

std::size_t AudioClip::frames() const {
  if (streamed()) return streamFrames_;
  return samples().size() / static_cast<std::size_t>(channels_);
}

const std::vector<std::int16_t>& AudioClip::decodeDeferred() const {
  Deferred& d = *deferred_;
  if (d.done) return d.samples;
  d.done = true;
  std::string error;
  if (auto decoded = d.decode ? d.decode(d.encoded, error) : std::nullopt) {
    d.samples = std::move(*decoded);
    d.samples.resize(d.samples.size() - d.samples.size() % static_cast<std::size_t>(channels_));
  } else {
    log::warn("Sound clip ", name_, " stays silent: ", error.empty() ? "no decoder" : error);
  }
  d.encoded = {};  // the file is not needed once decoded
  d.decode = nullptr;
  return d.samples;
}

AudioClip AudioClip::tone(std::string name, double seconds, double hz, float amplitude, int sampleRate) {
  const int rate = std::max(1, sampleRate);
  const auto n = static_cast<std::size_t>(std::max(0.0, seconds) * rate);
  const double fade = 0.005 * rate;
  const double a = std::clamp(amplitude, 0.0f, 1.0f) * 32767.0;
  std::vector<std::int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(n - 1 - i) / fade});
    const double v = a * edge * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    s[i] = static_cast<std::int16_t>(std::lround(v));
  }
  return AudioClip(std::move(name), rate, 1, std::move(s));
}

AudioClip AudioClip::resampled(double rate) const {
  if (streamed() || !std::isfinite(rate) || rate <= 0) return *this;
  const std::size_t ch = static_cast<std::size_t>(channels_), in = frames();
  const auto out = static_cast<std::size_t>(static_cast<double>(in) / rate);
  const std::vector<std::int16_t>& from = samples();
  std::vector<std::int16_t> s(out * ch);
  for (std::size_t i = 0; i < out; ++i) {
    const double at = static_cast<double>(i) * rate;
    const auto a = std::min(static_cast<std::size_t>(at), in - 1);
    const std::size_t b = std::min(a + 1, in - 1);
    const double t = at - static_cast<double>(a);
    for (std::size_t c = 0; c < ch; ++c) {
      const double v = from[a * ch + c] * (1 - t) + from[b * ch + c] * t;
      s[i * ch + c] = static_cast<std::int16_t>(std::lround(v));
    }
  }
  char tag[32];
  std::snprintf(tag, sizeof tag, "@%.3f", rate);
  return AudioClip(name_ + tag, sampleRate_, channels_, std::move(s));
}

float AudioClip::peak() const {
  int m = 0;
  for (std::int16_t v : samples()) m = std::max(m, std::abs(static_cast<int>(v)));
  return static_cast<float>(m) / 32768.0f;
}

}  // namespace bv
