// The game's sounds as shipped (Ogg Vorbis: effects decoded once when loaded, the music
// streamed) against the same clips as 16-bit PCM WAV, loaded whole as they were before, in
// the same run. The WAV copies are decoded from the baked Ogg files, so both sides hold the
// same samples.
//
//   LoadAtStart/wav:0, wav:1       the sound and music players built as the loading scene
//                                  builds them (every clip loaded), warm page cache; counters:
//                                  bytes of the files, heap bytes the loaded sounds hold
//   FirstUse/wav:0                 what loading leaves for later with Ogg: every effect decoded
//                                  on its first use; counter: the slowest single clip (the
//                                  longest hitch a first play can add to a frame)
//   HeldWhilePlaying/wav:0, wav:1  the same on SDL's dummy device with the music and every
//                                  effect started once (the most sound ever holds): heap bytes
//                                  held by sound, the mixer's device-format copies included

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/sound/wav_baseline.h"
#include "engine/audio/audio_setup.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_loader.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/sound/sound_players.h"
#include "tools/sfxsynth/sound_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace brightvale;

enum class Format { Ogg, Wav };

const fs::path& wavDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("bv_bench_sound_" + std::to_string(::getpid()));
    if (!bench::writeWavCopies(bv::kSoundDir, d)) std::exit(1);
    return d;
  }();
  return dir;
}

double filesBytes(const fs::path& dir, const char* extension) {
  std::uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == extension) total += e.file_size();
  return static_cast<double>(total);
}

// Every effect the sound player holds.
std::vector<SoundManager::Clip> effects(const SoundManager& s) {
  return {s.click2,       s.block_click, s.blockMoveFinish, s.blockCash,  s.blockClear,
          s.voice,        s.free_block,  s.game_over,       s.gold,       s.horeo,
          s.no_more_move, s.phaogiay,    s.sfx_popup,       s.sfx_wind,   s.showBoard,
          s.win,          s.showView,    s.hideView,        s.winstarPop, s.notification,
          s.reward,       s.spin};
}

std::size_t heapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void giveSounds(bv::World& world, Format format, bv::AudioOutput output) {
  if (format == Format::Ogg) {
    bv::installAudio(world, bv::kSoundDir, output);
    return;
  }
  bench::registerWavLoader(world.resources(), wavDir());
  if (output == bv::AudioOutput::Device)
    world.system<bv::AudioSystem>().setBackend(bv::openSdlMixerBackend());
}

void BM_LoadAtStart(benchmark::State& state) {
  const auto format = static_cast<Format>(state.range(0));
  const fs::path dir = format == Format::Ogg ? fs::path(bv::kSoundDir) : wavDir();
  double held = 0;
  for (auto _ : state) {
    const std::size_t before = heapBytes();
    bv::World world;
    giveSounds(world, format, bv::AudioOutput::Silent);
    CreateSoundManager(world);
    benchmark::DoNotOptimize(&CreateMusicManager(world));
    state.PauseTiming();
    held = static_cast<double>(heapBytes() - before);
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = filesBytes(dir, format == Format::Ogg ? ".ogg" : ".wav");
  state.counters["heap_held_bytes"] = held;
}
BENCHMARK(BM_LoadAtStart)
    ->ArgName("wav")
    ->Arg(static_cast<int>(Format::Ogg))
    ->Arg(static_cast<int>(Format::Wav))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

void BM_FirstUse(benchmark::State& state) {
  double slowest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bv::World world;
    giveSounds(world, Format::Ogg, bv::AudioOutput::Silent);
    const SoundManager& sound = CreateSoundManager(world);
    state.ResumeTiming();
    for (const auto& clip : effects(sound)) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(clip->samples().data());
      slowest = std::max(
          slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  state.counters["slowest_clip_ms"] = slowest;
}
BENCHMARK(BM_FirstUse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_HeldWhilePlaying(benchmark::State& state) {
  const auto format = static_cast<Format>(state.range(0));
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  double held = 0;
  for (auto _ : state) {
    const std::size_t before = heapBytes();
    {
      bv::World world;
      giveSounds(world, format, bv::AudioOutput::Device);
      SoundManager& sound = CreateSoundManager(world);
      MusicManager& music = CreateMusicManager(world);
      auto& audio = world.system<bv::AudioSystem>();
      audio.play(music.listBgMusic.at(0), 1.0f, true);
      for (const auto& clip : effects(sound)) audio.play(clip, 1.0f, false);
      world.frame(1.0 / 60);
      held = static_cast<double>(heapBytes() - before);
    }
  }
  state.counters["heap_held_bytes"] = held;
}
BENCHMARK(BM_HeldWhilePlaying)
    ->ArgName("wav")
    ->Arg(static_cast<int>(Format::Ogg))
    ->Arg(static_cast<int>(Format::Wav))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  bv::log::setMinLevel(bv::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  wavDir();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(wavDir(), ec);
  return 0;
}
