// Sound direction: soft rounded tones (sine and triangle, short envelopes, a light room).
// Taps and landings are short and low; matches and coins are bright bells; wins climb a major
// arpeggio; losses are a gentle falling pair; whooshes and confetti are filtered noise; the
// cheer is a noise "crowd" over a chord; the voice is a sung two-note "ta-da".
// Every seed is fixed, so the same build writes the same bytes.

#include "tools/sfxsynth/effects.h"

#include <cmath>

#include "tools/sfxsynth/voices.h"

namespace bv::sfx {
namespace {

double hz(double midi) { return midiToHz(midi); }

// Struck-metal partials, higher ones dying first.
std::vector<Partial> bell() { return {{2.0, 0.35, 0.55}, {3.0, 0.12, 0.35}, {4.16, 0.06, 0.25}}; }
// Coins: inharmonic, so they read as metal rather than as a note.
std::vector<Partial> coin() { return {{2.42, 0.3, 0.5}, {3.96, 0.15, 0.3}, {5.4, 0.06, 0.2}}; }
std::vector<Partial> octave(double gain) { return {{2.0, gain, 0.5}}; }

void click(Bus& b) {
  addTone(b, {.freq = 1200, .sweepTo = 800, .sweepTime = 0.015, .env = {0.0008, 0, 0.03}, .triangle = 0.3});
  addTone(b, {.freq = 620, .env = {0.001, 0, 0.04}, .gain = 0.45});
}

void blockClick(Bus& b) {
  addTone(b, {.freq = 640,
              .sweepTo = 540,
              .sweepTime = 0.02,
              .env = {0.001, 0, 0.05},
              .triangle = 0.5,
              .partials = {{2.76, 0.18, 0.35}}});
  addNoise(b, {.env = {0.0005, 0, 0.005}, .gain = 1.2, .centre = 3200, .q = 1.2, .seed = 11});
}

void blockMoveFinish(Bus& b) {
  addTone(b, {.freq = 280, .sweepTo = 190, .sweepTime = 0.05, .env = {0.002, 0, 0.07}, .triangle = 0.3});
  addNoise(b, {.env = {0.001, 0, 0.018}, .gain = 1.5, .centre = 900, .q = 0.8, .seed = 12});
  addTone(b, {.start = 0.012, .freq = hz(88), .env = {0.001, 0, 0.045}, .gain = 0.12, .partials = bell()});
}

void freeBlock(Bus& b) {
  const double notes[] = {88, 95};  // E6, B6: a bright fifth
  for (int i = 0; i < 2; ++i) {
    addTone(b, {.start = 0.07 * i,
                .freq = hz(notes[i]),
                .env = {0.002, 0.01, 0.16},
                .gain = 0.7,
                .triangle = 0.25,
                .partials = bell()});
  }
  addTone(b, {.start = 0.07, .freq = hz(100), .env = {0.003, 0, 0.12}, .gain = 0.15});
}

void blockClear(Bus& b) {
  const double notes[] = {84, 88, 91, 96, 100};  // C major up to E7
  for (int i = 0; i < 5; ++i) {
    addTone(b, {.start = 0.065 * i,
                .freq = hz(notes[i]),
                .env = {0.002, 0, i == 4 ? 0.4 : 0.25},
                .gain = 0.6,
                .partials = bell()});
  }
  addNoise(b, {.start = 0.05,
               .env = {0.08, 0.15, 0.25},
               .gain = 1.2,
               .centre = 7000,
               .sweepTo = 10000,
               .sweepTime = 0.5,
               .q = 1.0,
               .seed = 13});
}

void gold(Bus& b) {
  addTone(b, {.freq = hz(83), .env = {0.001, 0.055, 0.012}, .gain = 0.6, .triangle = 0.6});
  addTone(
      b,
      {.start = 0.07, .freq = hz(88), .env = {0.001, 0.02, 0.22}, .triangle = 0.6, .partials = octave(0.2)});
}

void cash(Bus& b) {
  struct Ding {
    double at, note, gain;
  };
  const Ding dings[] = {{0, 88, 0.6},     {0.055, 92, 0.55}, {0.1, 95, 0.6},
                        {0.16, 100, 0.5}, {0.215, 95, 0.45}, {0.29, 100, 0.55}};
  std::uint32_t seed = 14;
  for (const Ding& d : dings) {
    const bool last = &d == &dings[5];
    addTone(b, {.start = d.at,
                .freq = hz(d.note),
                .env = {0.001, 0, last ? 0.18 : 0.11},
                .gain = d.gain,
                .partials = coin()});
    addNoise(b,
             {.start = d.at, .env = {0.0005, 0, 0.006}, .gain = 1.0, .centre = 6000, .q = 2, .seed = seed++});
  }
}

void reward(Bus& b) {
  const double chord[] = {67, 71, 74};  // G major underneath
  for (double n : chord) {
    addTone(b, {.freq = hz(n), .env = {0.06, 0.35, 0.35}, .gain = 0.22, .triangle = 0.3});
  }
  const double arp[] = {79, 83, 86, 91};
  for (int i = 0; i < 4; ++i) {
    addTone(b, {.start = 0.085 * i,
                .freq = hz(arp[i]),
                .env = {0.002, 0.03, i == 3 ? 0.5 : 0.3},
                .gain = 0.55,
                .triangle = 0.4,
                .partials = octave(0.2)});
  }
}

void winstarPop(Bus& b) {
  addTone(b, {.freq = 320, .sweepTo = 1300, .sweepTime = 0.025, .env = {0.001, 0.005, 0.022}, .gain = 0.8});
  addNoise(b, {.env = {0.0005, 0, 0.012}, .gain = 2.0, .centre = 1800, .q = 0.9, .seed = 15});
  addTone(b, {.start = 0.025, .freq = hz(93), .env = {0.001, 0, 0.14}, .gain = 0.5, .partials = bell()});
}

void win(Bus& b) {
  const double arp[] = {72, 76, 79};  // C5 E5 G5, then the chord with the octave
  for (int i = 0; i < 3; ++i) {
    addTone(b, {.start = 0.1 * i,
                .freq = hz(arp[i]),
                .env = {0.002, 0.04, 0.25},
                .gain = 0.55,
                .triangle = 0.45,
                .partials = octave(0.2)});
  }
  for (double n : {72.0, 76.0, 79.0, 84.0}) {
    addTone(b, {.start = 0.3, .freq = hz(n), .env = {0.004, 0.35, 0.35}, .gain = 0.3, .triangle = 0.35});
  }
  addTone(b, {.start = 0.3, .freq = hz(96), .env = {0.002, 0, 0.35}, .gain = 0.2, .partials = bell()});
}

void gameOver(Bus& b) {
  // E4 down to C4 over a quiet A: sad, not harsh.
  addTone(b, {.freq = hz(64), .env = {0.02, 0.25, 0.25}, .gain = 0.6, .triangle = 0.6});
  addTone(b, {.freq = hz(52), .env = {0.02, 0.25, 0.25}, .gain = 0.25});
  addTone(b, {.start = 0.45,
              .freq = hz(60),
              .env = {0.02, 0.45, 0.35},
              .gain = 0.6,
              .triangle = 0.6,
              .vibratoHz = 5,
              .vibratoCents = 12,
              .vibratoDelay = 0.2});
  addTone(b, {.start = 0.45, .freq = hz(48), .env = {0.02, 0.45, 0.35}, .gain = 0.25});
  addTone(b, {.start = 0.45, .freq = hz(57), .env = {0.1, 0.4, 0.35}, .gain = 0.18});
}

void noMoreMove(Bus& b) {
  // A quick, hollow "uh-oh": a falling fourth that sags a little at the end.
  addTone(b, {.freq = hz(67), .env = {0.005, 0.1, 0.12}, .gain = 0.6, .triangle = 1});
  addTone(b, {.start = 0.22,
              .freq = hz(62),
              .sweepTo = hz(61.4),
              .sweepTime = 0.4,
              .env = {0.005, 0.15, 0.25},
              .gain = 0.6,
              .triangle = 1});
}

void popup(Bus& b) {
  addTone(b, {.freq = 330,
              .sweepTo = 660,
              .sweepTime = 0.05,
              .env = {0.003, 0.025, 0.06},
              .gain = 0.8,
              .triangle = 0.2});
  addTone(b, {.start = 0.055, .freq = hz(84), .env = {0.002, 0, 0.14}, .gain = 0.35, .partials = bell()});
}

void showView(Bus& b) {
  addNoise(b, {.env = {0.12, 0.04, 0.07},
               .gain = 2.2,
               .centre = 500,
               .sweepTo = 3500,
               .sweepTime = 0.22,
               .q = 1.6,
               .seed = 21});
  addTone(b, {.start = 0.1, .freq = hz(79), .env = {0.002, 0, 0.1}, .gain = 0.3, .triangle = 0.3});
  addTone(b, {.start = 0.17, .freq = hz(86), .env = {0.002, 0, 0.14}, .gain = 0.3, .triangle = 0.3});
}

void hideView(Bus& b) {
  addNoise(b, {.env = {0.05, 0.04, 0.1},
               .gain = 2.2,
               .centre = 3000,
               .sweepTo = 450,
               .sweepTime = 0.22,
               .q = 1.6,
               .seed = 22});
  addTone(b, {.start = 0.02, .freq = hz(86), .env = {0.002, 0, 0.09}, .gain = 0.25, .triangle = 0.3});
  addTone(b, {.start = 0.1, .freq = hz(79), .env = {0.002, 0, 0.12}, .gain = 0.25, .triangle = 0.3});
}

void notification(Bus& b) {
  // A soft doorbell: E6 falling to C6.
  addTone(
      b,
      {.freq = hz(88), .env = {0.002, 0.02, 0.3}, .gain = 0.7, .partials = {{2, 0.25, 0.5}, {3, 0.08, 0.3}}});
  addTone(b, {.start = 0.16,
              .freq = hz(84),
              .env = {0.002, 0.02, 0.4},
              .gain = 0.7,
              .partials = {{2, 0.25, 0.5}, {3, 0.08, 0.3}}});
}

void spin(Bus& b) {
  // One ratchet tick; the wheel plays it per sector, so it must stay tiny.
  addNoise(b, {.env = {0.0004, 0, 0.012}, .gain = 2.5, .centre = 2600, .q = 2.5, .seed = 31});
  addTone(b, {.freq = 1900,
              .sweepTo = 1500,
              .sweepTime = 0.01,
              .env = {0.0005, 0, 0.02},
              .gain = 0.6,
              .triangle = 0.5});
}

void wind(Bus& b) {
  addNoise(b, {.env = {0.07, 0.03, 0.07},
               .gain = 2.5,
               .centre = 700,
               .sweepTo = 2200,
               .sweepTime = 0.2,
               .q = 1.1,
               .seed = 41});
  addNoise(b, {.env = {0.06, 0.03, 0.08},
               .gain = 1.2,
               .centre = 320,
               .sweepTo = 600,
               .sweepTime = 0.2,
               .q = 0.8,
               .seed = 42});
}

void confetti(Bus& b) {
  // The popper's pop, then paper specks: short bright bursts, denser at first, fading.
  addNoise(b, {.env = {0.0005, 0.004, 0.025}, .gain = 1.2, .centre = 1400, .q = 0.6, .seed = 51});
  addTone(b, {.freq = 160, .sweepTo = 80, .sweepTime = 0.04, .env = {0.001, 0, 0.03}, .gain = 0.4});
  Noise pick(52);
  for (std::uint32_t i = 0; i < 60; ++i) {
    const double t = 0.04 + std::pow(pick.uniform(0, 1), 1.6);
    addNoise(b, {.start = t,
                 .env = {0.0005, 0, pick.uniform(0.004, 0.014)},
                 .gain = 2.6 * (1 - 0.6 * t) * pick.uniform(0.5, 1.0),
                 .centre = pick.uniform(3500, 9000),
                 .q = 3,
                 .seed = 100 + i});
  }
}

void cheer(Bus& b) {
  // A small crowd: each voice is noise through two vowel-like bands, fluttering at its own
  // rate, over a soft C major chord.
  Noise pick(61);
  for (std::uint32_t i = 0; i < 14; ++i) {
    const double start = pick.uniform(0, 0.15);
    const double centre = pick.uniform(550, 1100);
    const Envelope env{pick.uniform(0.25, 0.4), pick.uniform(0.5, 0.8), pick.uniform(0.22, 0.32)};
    const double flutter = pick.uniform(5, 9);
    const double rise = pick.uniform(0.9, 1.25);
    addNoise(b, {.start = start,
                 .env = env,
                 .gain = 2.5,
                 .centre = centre,
                 .sweepTo = centre * rise,
                 .sweepTime = 1.2,
                 .q = 4,
                 .tremoloHz = flutter,
                 .tremoloDepth = 0.6,
                 .seed = 200 + i});
    addNoise(b, {.start = start,
                 .env = env,
                 .gain = 1.0,
                 .centre = centre * 2.2,
                 .sweepTo = centre * 2.2 * rise,
                 .sweepTime = 1.2,
                 .q = 5,
                 .tremoloHz = flutter,
                 .tremoloDepth = 0.6,
                 .seed = 300 + i});
  }
  for (double n : {60.0, 64.0, 67.0, 72.0}) {
    addTone(b, {.start = 0.05, .freq = hz(n), .env = {0.25, 0.7, 0.3}, .gain = 0.14, .triangle = 0.3});
  }
}

void voice(Bus& b) {
  // "ta-da" on an open "ah": a tongue tick, a short G4, a softer tick, then a held C5.
  const std::vector<Formant> ah = {{800, 90, 1.0}, {1150, 110, 0.55}, {2900, 160, 0.25}};
  addNoise(b, {.env = {0.0005, 0.004, 0.006}, .gain = 0.6, .centre = 4500, .q = 1.5, .seed = 71});
  addVowel(b, {.start = 0.012, .freq = hz(67), .env = {0.012, 0.1, 0.05}, .gain = 0.5, .formants = ah});
  addNoise(b,
           {.start = 0.2, .env = {0.0005, 0.002, 0.004}, .gain = 0.35, .centre = 3000, .q = 1.5, .seed = 72});
  addVowel(b, {.start = 0.205,
               .freq = hz(72),
               .env = {0.015, 0.4, 0.18},
               .gain = 0.5,
               .formants = ah,
               .vibratoHz = 5.5,
               .vibratoCents = 25,
               .vibratoDelay = 0.15});
}

void showBoard(Bus& b) {
  // A quick harp run up the pentatonic as a floor flies in, on a low swell of air.
  const double notes[] = {60, 62, 64, 67, 69, 72};
  for (int i = 0; i < 6; ++i) {
    addTone(b, {.start = 0.04 * i,
                .freq = hz(notes[i]),
                .env = {0.002, 0, 0.22},
                .gain = 0.45,
                .triangle = 0.5,
                .partials = octave(0.15)});
  }
  addNoise(b, {.env = {0.08, 0.05, 0.1},
               .gain = 1.2,
               .centre = 300,
               .sweepTo = 1200,
               .sweepTime = 0.25,
               .q = 0.9,
               .seed = 81});
}

}  // namespace

std::vector<EffectRecipe> effectRecipes() {
  return {
      {"click", 0.08, click},
      {"block_click", 0.1, blockClick},
      {"block_move_finish", 0.1, blockMoveFinish},
      {"free_block", 0.22, freeBlock},
      {"block_clear", 0.3, blockClear},
      {"gold", 0.15, gold},
      {"cash", 0.18, cash},
      {"reward", 0.28, reward},
      {"winstar_pop", 0.15, winstarPop},
      {"win", 0.3, win},
      {"game_over", 0.3, gameOver},
      {"no_more_move", 0.2, noMoreMove},
      {"sfx_popup", 0.15, popup},
      {"show_view", 0.2, showView},
      {"hide_view", 0.2, hideView},
      {"notification", 0.25, notification},
      {"spin", 0.05, spin},
      {"sfx_wind", 0.12, wind},
      {"phaogiay", 0.22, confetti},
      {"horeo", 0.3, cheer},
      {"voice", 0.2, voice},
      {"show_board", 0.25, showBoard},
  };
}

}  // namespace bv::sfx
