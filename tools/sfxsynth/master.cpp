/*
 * Turns a bus of raw voices into a finished clip: a finishing step filters each channel through
 * its own Chain, then normalise scales the result to a loudness. finishEffect lengthens the bus,
 * adds the room and trims the end, while finishLoop keeps the length. normalise has to come last,
 * because the room changes both the peak and the RMS that measure reads.
 */
#include "tools/sfxsynth/master.h"

#include <algorithm>
#include <cmath>

#include "tools/sfxsynth/dsp.h"

namespace bv::sfx {
namespace {

constexpr double kLowCutHz = 30;
constexpr double kTailSeconds = 1.5;
constexpr double kTrimDb = -50;  // below the peak: where a one-shot's tail is cut
constexpr double kFadeSeconds = 0.01;

struct Room {
  double scale, feedback, damping;
};
// Effects get a small room (tail about 0.35 s) so taps stay tight; the music a larger one.
constexpr Room kSmallRoom{0.7, 0.7, 0.45};
constexpr Room kMusicRoom{1.0, 0.8, 0.35};

// One channel's chain: low cut (keeps DC and rumble out), then the room blended in.
class Chain {
 public:
  Chain(double wet, const Room& room, int spread)
      : wet_(static_cast<float>(wet)), room_(room.scale, room.feedback, room.damping, spread) {
    lowCut_.setHighpass(kLowCutHz, 0.7071);
  }
  float process(float x) {
    const float dry = lowCut_.process(x);
    return dry + wet_ * room_.process(dry);
  }

 private:
  float wet_;
  Biquad lowCut_;
  Reverb room_;
};

constexpr int kStereoSpread = 23;

}  // namespace

Loudness measure(const Bus& bus) {
  double peak = 0, sum = 0;
  std::size_t count = 0;
  for (int c = 0; c < bus.channels(); ++c) {
    for (float v : bus.channel(c)) {
      peak = std::max(peak, static_cast<double>(std::fabs(v)));
      sum += static_cast<double>(v) * v;
    }
    count += bus.channel(c).size();
  }
  Loudness l;
  l.peakDb = gainToDb(peak);
  // An empty bus reports -200 instead of dividing by zero.
  l.rmsDb = count ? gainToDb(std::sqrt(sum / static_cast<double>(count))) : -200;
  return l;
}

void finishEffect(Bus& bus, double reverbWet) {
  bus.extend(kTailSeconds);
  for (int c = 0; c < bus.channels(); ++c) {
    Chain chain(reverbWet, kSmallRoom, c * kStereoSpread);
    for (float& v : bus.channel(c)) v = chain.process(v);
  }

  // Taken after the room has been added and shared by all channels: a peak of -6 dB cuts at -56
  // dB.
  const float floor = static_cast<float>(dbToGain(measure(bus).peakDb + kTrimDb));
  std::size_t end = 0;
  for (int c = 0; c < bus.channels(); ++c) {
    const std::vector<float>& s = bus.channel(c);
    // Stopping at end makes it the latest loud sample of any channel, so all channels get one
    // length. A silent bus leaves it at 0 and the channels empty.
    for (std::size_t i = s.size(); i > end; --i) {
      if (std::fabs(s[i - 1]) > floor) {
        end = i;
        break;
      }
    }
  }
  // The limit keeps end - 1 - i from wrapping below zero in a clip shorter than the fade.
  const auto fade = std::min(end, static_cast<std::size_t>(kFadeSeconds * kSampleRate));
  for (int c = 0; c < bus.channels(); ++c) {
    std::vector<float>& s = bus.channel(c);
    s.resize(end);
    for (std::size_t i = 0; i < fade; ++i) {
      const double u = static_cast<double>(i + 1) / static_cast<double>(fade + 1);
      s[end - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * u));
    }
  }
}

void finishLoop(Bus& bus, double reverbWet) {
  for (int c = 0; c < bus.channels(); ++c) {
    Chain chain(reverbWet, kMusicRoom, c * kStereoSpread);
    std::vector<float>& s = bus.channel(c);
    for (float v : s) chain.process(v);  // warm-up pass: output dropped, state kept
    for (float& v : s) v = chain.process(v);
  }
}

Loudness normalise(Bus& bus, double rmsDb) {
  const Loudness now = measure(bus);
  if (now.peakDb <= -200) return now;
  // With peak -6, RMS -26 and a target of -20, the choice is between 6 and 4.5 dB; 4.5 wins and
  // the RMS ends at -21.5.
  const double gainDb = std::min(rmsDb - now.rmsDb, kCeilingDb - now.peakDb);
  const auto gain = static_cast<float>(dbToGain(gainDb));
  for (int c = 0; c < bus.channels(); ++c) {
    for (float& v : bus.channel(c)) v *= gain;
  }
  return Loudness{now.peakDb + gainDb, now.rmsDb + gainDb};
}

}  // namespace bv::sfx
