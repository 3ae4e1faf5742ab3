#pragma once
// Building blocks shared by every clip: seeded noise, envelopes, RBJ biquads and a small
// Freeverb-style room. All state is plain values, so one clip's render never touches another's.

#include <cstdint>
#include <vector>

namespace bv::sfx {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

double midiToHz(double midi);
double dbToGain(double db);
double gainToDb(double gain);

// Pitch or filter sweep: exponential (even steps in pitch) from `from` to `to` over `time`
// seconds, then held. `to` <= 0 means no sweep.
double sweep(double from, double to, double time, double t);

// xorshift32: fixed seeds make every build write the same bytes.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  std::uint32_t nextBits();
  float next();                          // uniform in [-1, 1)
  double uniform(double lo, double hi);  // for seeded choices in recipes

 private:
  std::uint32_t state_;
};

// Smooth attack, a hold at full level, then an exponential decay that reaches exactly zero at
// -60 dB, so no voice ends with a step.
struct Envelope {
  double attack = 0.002;  // s, raised cosine
  double hold = 0.0;      // s
  double decay = 0.2;     // s, time constant

  double at(double t) const;
  double length() const;  // first time at() is zero again
};

class Biquad {
 public:
  void setBandpass(double centreHz, double q);  // 0 dB at the centre
  void setLowpass(double cutoffHz, double q);
  void setHighpass(double cutoffHz, double q);
  float process(float x);

 private:
  void set(double b0, double b1, double b2, double a0, double a1, double a2);
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;
};

// Parallel damped combs into series allpasses. `spread` offsets the delay lines so two
// instances give a decorrelated stereo pair.
class Reverb {
 public:
  Reverb(double roomScale, double feedback, double damping, int spread = 0);
  float process(float x);

 private:
  struct Comb {
    std::vector<float> line;
    std::size_t pos = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> line;
    std::size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
  float feedback_, damping_;
};

}  // namespace bv::sfx
