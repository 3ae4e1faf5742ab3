#include "tools/sfxsynth/dsp.h"

#include <algorithm>
#include <cmath>

namespace bv::sfx {
namespace {

constexpr double kFloor = 0.001;  // -60 dB: where a decay is cut to zero

}  // namespace

double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
double gainToDb(double gain) { return gain > 0 ? 20.0 * std::log10(gain) : -200.0; }

double sweep(double from, double to, double time, double t) {
  if (to <= 0 || time <= 0) return from;
  const double u = std::clamp(t / time, 0.0, 1.0);
  return from * std::pow(to / from, u);
}

std::uint32_t Noise::nextBits() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

float Noise::next() { return static_cast<float>(nextBits() / 2147483648.0 - 1.0); }

double Noise::uniform(double lo, double hi) { return lo + (hi - lo) * (nextBits() / 4294967296.0); }

double Envelope::at(double t) const {
  if (t < 0) return 0;
  if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
  if (t < attack + hold) return 1;
  const double e = std::exp(-(t - attack - hold) / decay);
  // Shifted so the level meets zero continuously instead of stepping down from -60 dB.
  return std::max(0.0, (e - kFloor) / (1.0 - kFloor));
}

double Envelope::length() const { return attack + hold + decay * std::log(1.0 / kFloor); }

void Biquad::set(double b0, double b1, double b2, double a0, double a1, double a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

namespace {
double clampHz(double hz) { return std::clamp(hz, 10.0, 0.45 * kSampleRate); }
}  // namespace

void Biquad::setBandpass(double centreHz, double q) {
  const double w = 2 * kPi * clampHz(centreHz) / kSampleRate;
  const double alpha = std::sin(w) / (2 * q);
  set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

void Biquad::setLowpass(double cutoffHz, double q) {
  const double w = 2 * kPi * clampHz(cutoffHz) / kSampleRate;
  const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
  set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setHighpass(double cutoffHz, double q) {
  const double w = 2 * kPi * clampHz(cutoffHz) / kSampleRate;
  const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
  set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::process(float x) {
  // Transposed direct form II: coefficients may change between samples without a jump.
  const double y = b0_ * x + z1_;
  z1_ = b1_ * x - a1_ * y + z2_;
  z2_ = b2_ * x - a2_ * y;
  return static_cast<float>(y);
}

Reverb::Reverb(double roomScale, double feedback, double damping, int spread)
    : feedback_(static_cast<float>(feedback)), damping_(static_cast<float>(damping)) {
  // Freeverb's mutually prime tunings (at 44.1 kHz).
  for (int d : {1116, 1188, 1277, 1356, 1422, 1491}) {
    combs_.push_back(Comb{std::vector<float>(static_cast<std::size_t>(d * roomScale) + spread, 0.0f)});
  }
  for (int d : {556, 441, 341}) allpasses_.push_back(Allpass{std::vector<float>(d + spread, 0.0f)});
}

float Reverb::process(float x) {
  float sum = 0;
  for (Comb& c : combs_) {
    const float out = c.line[c.pos];
    c.store = out * (1 - damping_) + c.store * damping_;
    c.line[c.pos] = x + c.store * feedback_;
    c.pos = (c.pos + 1) % c.line.size();
    sum += out;
  }
  // Scaled to unit energy gain, so a recipe's wet amount means the same in every room.
  float y = sum * std::sqrt((1 - feedback_ * feedback_) / static_cast<float>(combs_.size()));
  for (Allpass& a : allpasses_) {
    const float held = a.line[a.pos];
    a.line[a.pos] = y + held * 0.5f;
    a.pos = (a.pos + 1) % a.line.size();
    y = held - y;
  }
  return y;
}

}  // namespace bv::sfx
