// Brightvale Tiles: command line, world set-up and the main loop.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/asset_paths.h"
#include "app/command_line.h"
#include "app/log_file.h"
#include "app/scenes.h"
#include "engine/audio/audio_setup.h"
#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/core/world.h"
#include "engine/input/input_recording.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/open_url.h"
#include "engine/platform/quit_signals.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/stepped_platform.h"
#include "engine/render/image_io.h"
#include "engine/render/render_system.h"
#include "engine/render/text/text_system.h"
#include "game/config/build_version.h"
#include "game/config/player_state.h"
#include "game/play/auto_player.h"
#include "game/play/play_trace.h"

namespace {

std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "brightvale";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "brightvale";
  return std::filesystem::current_path() / "brightvale-data";
}

// Headless runs draw at the reference resolution, where the 2x art maps 1:1.
constexpr bv::Vec2 kHeadlessScreen{1080, 1920};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bv::ParseResult parsed = bv::parseCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "brightvale: %s\n", parsed.error.c_str());
    return 2;
  }
  bv::RunOptions opt = parsed.options;
  if (opt.help) {
    std::fputs(bv::usageText("brightvale", brightvale::kGameVersion).c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("brightvale %s\n", brightvale::kGameVersion);
    return 0;
  }

  // Ctrl+C or a polite kill ends the run through the same teardown as a closed window; one
  // that comes during start-up ends it before the first frame.
  bv::installQuitSignals();

  std::optional<brightvale::LogFile> logFile;
  if (!opt.printState) {
    if (auto dir = brightvale::StateLogDir(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")))
      logFile.emplace(*dir);
  }
  bv::log::info("brightvale ", brightvale::kGameVersion);

  // Never a blank window: without assets the run ends here, naming every place looked at.
  const brightvale::AssetLookup assetLookup =
      brightvale::FindAssets(brightvale::ProcessAssetSearch(opt.assets, argc > 0 ? argv[0] : nullptr));
  if (!assetLookup.found) {
    bv::log::error(assetLookup.FailureLine());
    return 1;
  }
  const brightvale::AssetPaths& assets = *assetLookup.found;
  bv::log::info("Assets: ", assets.root.string(), " (", assets.from, ")");

  const std::filesystem::path dataDir =
      opt.dataDir.empty() ? defaultDataDir() : std::filesystem::path(opt.dataDir);

  // Looking at the save changes nothing in it: no lock, no log, no migration.
  if (opt.printState) {
    bv::StoreOpenResult look = bv::PrefStore::openReadOnly(dataDir);
    if (!look.ok()) {
      std::fprintf(stderr, "brightvale: %s\n", look.message.c_str());
      return 1;
    }
    std::printf("%s\n", brightvale::printPlayerState(*look.store).c_str());
    return 0;
  }

  // The save comes first: without it the game must not start (no progress can be kept).
  brightvale::PlayerStateOpenResult playerState = brightvale::openPlayerState(dataDir);
  if (!playerState.ok()) {
    std::fprintf(stderr, "brightvale: %s\n", playerState.error.c_str());
    return 1;
  }

  // A replay brings its own seed, step, level and scene; an unreadable header ends the run.
  std::optional<bv::Replay> replay;
  if (!opt.replay.empty()) {
    bv::ReplayLoad load = bv::loadReplay(opt.replay);
    if (!load.replay) return 2;
    replay = std::move(load.replay);
    opt.seed = replay->header.seed;
    opt.dt = replay->header.dt;
    opt.level = replay->header.level;
    opt.scene = replay->header.scene;
  }
  // A recording needs a known seed to be replayed: pick one when none was given.
  if (!opt.record.empty() && !opt.seed) opt.seed = std::random_device{}();

  bv::World world;
  if (opt.seed) world.random().seed(*opt.seed);
  if (opt.trace) {
    bv::trace::start(
        [](std::string_view line) {
          std::fwrite(line.data(), 1, line.size(), stdout);
          std::fputc('\n', stdout);
          std::fflush(stdout);
        },
        [&world] { return world.clock().time(); });
  }
  // Off before the world goes: the trace's clock is the world's.
  struct TraceOff {
    ~TraceOff() { bv::trace::stop(); }
  } traceOff;
  brightvale::InstallPlayTrace(world);

  std::unique_ptr<bv::HeadlessPlatform> headless;
  std::unique_ptr<bv::SdlPlatform> window;
  bv::Platform* platform = nullptr;
  if (opt.headless) {
    headless = std::make_unique<bv::HeadlessPlatform>(opt.dt, kHeadlessScreen);
    if (!opt.screenshot.empty()) {
      if (!headless->enableDrawing(world)) return 1;
      // Only the last frame is wanted; drawing every frame in software costs far more than the run.
      world.system<bv::RenderSystem>().setDrawingPaused(true);
    }
    platform = headless.get();
  } else {
    bv::WindowOptions windowOptions;
    windowOptions.icon = assets.icon;
    windowOptions.geometryFile = dataDir / "window.json";
    window = bv::SdlPlatform::create(windowOptions);
    if (!window) {
      std::fprintf(stderr, "brightvale: no window could be opened (no display?); try --headless\n");
      return 1;
    }
    world.system<bv::RenderSystem>().setDevice(window->sharedDevice());
    // Only a windowed run opens addresses in the browser; headless runs record them.
    world.system<bv::UrlOpener>().setMode(bv::UrlOpener::Mode::Launch);
    platform = window.get();
  }
  world.system<bv::RenderSystem>().loadAtlasFolder(assets.atlas);
  world.system<bv::TextSystem>().setBundledFontDir(assets.fonts);

  // Headless runs are silent; a machine without a sound device plays silently too.
  bv::installAudio(world, assets.sounds, opt.headless ? bv::AudioOutput::Silent : bv::AudioOutput::Device);
  brightvale::registerScenes(world, {dataDir, assets.root, opt.level});
  // The bot prints its one result line and ends the run; no result is an error.
  int exitCode = 0;
  bool played = false;
  if (opt.autoplay) {
    brightvale::InstallAutoplay(world, [&](const brightvale::AutoplayResult& r) {
      // Standard output holds only the trace's JSON lines when tracing.
      std::FILE* out = opt.trace ? stderr : stdout;
      std::fprintf(out, "%s\n", r.Line().c_str());
      std::fflush(out);
      played = true;
      exitCode = r.ok ? 0 : 1;
      world.requestQuit();
    });
  }
  const std::string first = !opt.scene.empty() ? opt.scene : opt.autoplay ? "Play" : brightvale::firstScene();

  std::unique_ptr<bv::InputRecorder> recorder;
  if (!opt.record.empty()) {
    bv::RecordingHeader header;
    header.seed = *opt.seed;
    header.screen = platform->screenSize();
    header.dt = opt.dt;
    header.level = opt.level;
    header.scene = first;
    recorder = bv::InputRecorder::create(opt.record, header);
    if (!recorder) return 1;
    recorder->attach(world);
  }
  std::unique_ptr<bv::InputReplayer> replayer;
  if (replay) replayer = std::make_unique<bv::InputReplayer>(std::move(*replay), platform->screenSize());
  // Recorded and replayed runs go on the fixed step, in a window too; a headless replay
  // ends where its recording ended.
  std::unique_ptr<bv::SteppedPlatform> stepped;
  if (recorder || replayer) {
    stepped = std::make_unique<bv::SteppedPlatform>(*platform, opt.dt, replayer.get(), opt.headless);
    platform = stepped.get();
  }

  if (!world.scenes().load(first)) return 2;

  const long long frames = bv::runLoop(world, *platform, opt.frames ? *opt.frames : -1);
  if (recorder) {
    recorder->finish(world.clock().frame());
    recorder->detach(world);
  }
  bv::log::debug("Ran ", frames, " frames");
  if (opt.autoplay && !played) {
    std::fprintf(stderr, "brightvale: autoplay ended after %lld frames without a result\n", frames);
    exitCode = 1;
  }

  if (!opt.screenshot.empty()) {
    bool saved = false;
    if (headless) {
      world.system<bv::RenderSystem>().setDrawingPaused(false);
      world.runPhase(bv::FramePhase::Render);
      saved = headless->saveScreenshot(opt.screenshot);
    } else {
      // The back buffer is undefined after present: draw once more and read it first.
      world.system<bv::RenderSystem>().requestRedraw();
      world.runPhase(bv::FramePhase::Render);
      bv::Image img;
      saved = window->device().readPixels(img) && bv::savePng(opt.screenshot, img);
    }
    if (!saved) return 1;
  }
  return exitCode;
}
