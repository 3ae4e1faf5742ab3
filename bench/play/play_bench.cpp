// A whole level played by the bot (--autoplay) headless on the fixed 60 Hz step, as
// simulated frames per real second: level 200 (150 tiles on 7 floors), from the first
// frame (the level is built in it) to the win, with the shipped screens, sounds (silent)
// and atlas as the program has them. Bot runs are what level calibration and soak runs
// cost; aim above 20,000 frames/s.
//
//   Grid      the game as shipped
//   AllPairs  the same run on the deliberately naive all-pairs broadphase (every trigger
//             pair re-tested every step, every area scanned for a tap): the baseline, because
//             cover detection is the one part of a play frame that grows with the board
//   Traced    the shipped run with the event trace on (lines kept in memory): what the
//             trace's emitting points cost
// Drawing is not a baseline: a software-drawn frame alone (8-22 ms, see the render bench)
// is a hundred times the whole simulated frame and would only measure the rasteriser.
// Only the frame loop is timed: building the world and the screen (the scene load) are
// not; the board is built in the first timed frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/audio_setup.h"
#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/layout_loader.h"
#include "game/board/board_prefabs.h"
#include "game/board/level_template.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "game/play/auto_player.h"
#include "game/play/scene/play_scene.h"
#include "tools/artbake/atlas_paths.h"
#include "tools/sfxsynth/sound_paths.h"

namespace {

using namespace brightvale;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 200;
constexpr uint64_t kSeed = 1;
constexpr long long kFrameLimit = 60 * 60 * 30;  // half an hour of game time

enum class Variant { Grid, AllPairs, Traced };

const char* NameOf(Variant v) {
  switch (v) {
    case Variant::Grid:
      return "Grid";
    case Variant::AllPairs:
      return "AllPairs";
    case Variant::Traced:
      return "Traced";
  }
  return "";
}

struct LevelRun {
  long long frames = 0;
  double seconds = 0;
  bool won = false;
  std::string error;
};

LevelRun PlayLevel(Variant variant) {
  LevelRun run;
  static int serial = 0;
  const auto dataDir = std::filesystem::temp_directory_path() /
                       ("bv_playbench_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
  std::filesystem::remove_all(dataDir);
  {
    auto opened = openPlayerState(dataDir);
    if (!opened.ok()) {
      run.error = "player state: " + opened.error;
      return run;
    }
    Config::ResetProcessState();
    bv::World world;
    world.random().seed(kSeed);
    bv::HeadlessPlatform platform(1.0 / 60.0, {1080, 1920});
    bv::PhysicsSettings settings;
    settings.broadphase = variant == Variant::AllPairs ? bv::Broadphase::BruteForce : bv::Broadphase::Grid;
    world.system<bv::PhysicsSystem>().physics() = bv::PhysicsWorld(settings);
    world.system<bv::RenderSystem>().loadAtlasFolder(bv::kAtlasDir);
    bv::installAudio(world, bv::kSoundDir, bv::AudioOutput::Silent);
    world.resources().addSearchRoot(BV_ASSETS_DIR);
    bv::ui::registerLayoutLoader(world.resources());
    bv::ui::anim::registerPresetLoader(world.resources());
    RegisterBoardPrefabs(world);
    RegisterLevelLoader(world, std::filesystem::path(BV_ASSETS_DIR) / "levels");
    RegisterPlayScene(world, {kLevel});
    bool done = false;
    InstallAutoplay(world, [&](const AutoplayResult& r) {
      done = true;
      run.won = r.ok && r.won;
      if (!r.ok) run.error = r.Line();
      world.requestQuit();
    });
    size_t traced = 0;
    if (variant == Variant::Traced)
      bv::trace::start([&traced](std::string_view line) { traced += line.size(); },
                       [&world] { return world.clock().time(); });
    if (!world.scenes().load("Play")) run.error = "no Play scene";
    const auto t0 = Clock::now();
    if (run.error.empty()) run.frames = bv::runLoop(world, platform, kFrameLimit);
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    bv::trace::stop();
    if (!done && run.error.empty()) run.error = "the bot did not finish the level";
    if (variant == Variant::Traced && traced == 0 && run.error.empty()) run.error = "nothing was traced";
    world.destroyAllNow(true);
  }
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  return run;
}

std::map<std::string, double> g_framesPerSecond;

void WholeLevel(benchmark::State& state, Variant variant) {
  long long frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const LevelRun run = PlayLevel(variant);
    if (!run.error.empty()) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    if (!run.won) {
      state.SkipWithError("the bot lost the benchmark level");
      return;
    }
    frames += run.frames;
    seconds += run.seconds;
    state.SetIterationTime(run.seconds);
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["frames_per_s"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
  g_framesPerSecond[NameOf(variant)] = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Lines written while timing would measure the terminal.
  bv::log::setMinLevel(bv::LogLevel::Error);
  for (const Variant v : {Variant::Grid, Variant::AllPairs, Variant::Traced})
    benchmark::RegisterBenchmark((std::string("WholeLevel/") + NameOf(v)).c_str(), WholeLevel, v)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const double grid = g_framesPerSecond["Grid"];
  std::printf("\nLevel %d (150 tiles) played by the bot at 60 Hz, simulated frames per real second:\n",
              kLevel);
  std::printf("  %-28s %12.0f frames/s  (aim above 20,000: %s)\n", "grid (shipped)", grid,
              grid > 20000 ? "met" : "MISSED");
  for (const char* name : {"AllPairs", "Traced"}) {
    const double other = g_framesPerSecond[name];
    std::printf("  %-28s %12.0f frames/s  ratio grid / this %.2fx\n",
                std::string(name) == "AllPairs" ? "all-pairs broadphase" : "with the trace on", other,
                other > 0 ? grid / other : 0.0);
  }
  return 0;
}
