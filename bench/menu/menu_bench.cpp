// The menu's two figures.
//   Cold start: process start to the first drawn frame of the menu (the game binary,
//   headless, --scene Menu --frames 1 with a screenshot), against starting a program that
//   only opens an empty SDL window and draws one frame, in the same run.
//   Scrolling the level list from level 1 to 1000: the logic time of every frame (no
//   drawing), max and median, with the recycling grid and with a naive list that keeps all
//   1000 cells alive, in the same scene.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/scroll_rect.h"
#include "game/board/board_prefabs.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "game/menu/level_popup.h"
#include "game/menu/menu_manager.h"
#include "game/menu/menu_scenes.h"
#include "game/sound/music_manager.h"
#include "game/sound/sound_manager.h"

extern char** environ;

namespace brightvale {
namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path TempDir(const char* tag) {
  return std::filesystem::temp_directory_path() /
         (std::string("bv_bench_") + tag + "_" + std::to_string(::getpid()));
}

// Runs a program to its end; false when it could not start or failed.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 1, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ColdStartToFirstMenuFrame(benchmark::State& state) {
  const auto data = TempDir("cold");
  const std::string shot = (data / "menu.png").string();
  std::filesystem::create_directories(data);
  for (auto _ : state)
    if (!Run({BV_GAME_BINARY, "--headless", "--scene", "Menu", "--frames", "1", "--screenshot", shot,
              "--data-dir", (data / "d").string()})) {
      state.SkipWithError("the game did not run");
      break;
    }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ColdStartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

void BM_EmptySdlWindow(benchmark::State& state) {
  for (auto _ : state)
    if (!Run({BV_EMPTY_WINDOW_BINARY})) {
      state.SkipWithError("the empty window did not open");
      break;
    }
}
BENCHMARK(BM_EmptySdlWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// The menu scene with the level list open, headless, over a fresh save.
struct MenuWorld {
  std::filesystem::path dir = TempDir("scroll");
  std::unique_ptr<PlayerState> player;
  bv::HeadlessPlatform platform{1.0 / 60, {540, 960}};
  bv::World world;

  MenuWorld() {
    bv::log::setMinLevel(bv::LogLevel::Error);
    std::filesystem::remove_all(dir);
    player = openPlayerState(dir).state;
    Config::SetCurrLevel(1, true);
    world.resources().addSearchRoot(BV_ASSETS_DIR);
    bv::ui::registerLayoutLoader(world.resources());
    bv::ui::anim::registerPresetLoader(world.resources());
    RegisterBoardPrefabs(world);
    for (int i = 0; i < 2; ++i) {
      bv::Object& o = world.createObject(i ? "MusicManager" : "SoundManager");
      if (i)
        o.addComponent<MusicManager>();
      else
        o.addComponent<SoundManager>();
      world.surviveLoads(o);
    }
    RegisterMenuScenes(world);
    world.scenes().load("Menu");
    bv::runFrames(world, platform, 30);
    MenuManager::instance->OpenPopupLevel();
    bv::runFrames(world, platform, 60);
  }
  ~MenuWorld() {
    world.destroyAllNow(true);
    player.reset();
    std::filesystem::remove_all(dir);
  }
};

// One pass from level 1 to 1000 at a steady speed, each frame timed.
void ScrollPass(benchmark::State& state, bool recycle) {
  MenuWorld m;
  LevelPopup& popup = *LevelPopup::instance;
  bv::ui::RecyclingGrid& grid = *popup.grid.get();
  bv::ui::RectTransform* content = grid.object().getComponent<bv::ui::ScrollRect>()->content();
  float height = grid.contentHeight();
  if (!recycle) {
    // The naive list: every cell made and bound once, left in place.
    std::vector<bv::Vec2> at;
    const bv::ui::Rect c = content->rect();
    for (int i = 0; i < Config::MAX_LEVEL; ++i) {
      const bv::ui::Rect r = grid.cellRect(i);
      at.push_back({r.center().x - c.xMin(), r.center().y - c.yMax()});
    }
    const bv::Vec2 size = grid.cellSize();
    grid.setItemCount(0);
    grid.setEnabled(false);
    auto cell = m.world.resources().load<bv::Object>("screens/level_cell");
    for (int i = 0; i < Config::MAX_LEVEL; ++i) {
      bv::Object* o = m.world.instantiate(*cell, &content->object());
      o->getComponent<bv::ui::RectTransform>()->set({0, 1}, {0, 1}, {0.5f, 0.5f}, at[static_cast<size_t>(i)],
                                                    size);
      popup.Bind(*o, i);
    }
    content->setSizeWithCurrentAnchors(bv::ui::Axis::Vertical, height);
    bv::runFrames(m.world, m.platform, 2);
  }
  std::vector<double> frames;
  const float step = 40;  // reference units per frame: a brisk flick
  for (auto _ : state) {
    frames.clear();
    for (float y = 0; y <= height; y += step) {
      content->setAnchoredPosition({0, y});
      const auto t0 = Clock::now();
      bv::runFrames(m.world, m.platform, 1);
      frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  }
  std::sort(frames.begin(), frames.end());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["max_ms"] = frames.back();
  state.counters["cells"] = recycle ? grid.createdCellCount() : Config::MAX_LEVEL;
}

void BM_ScrollLevelList_Recycling(benchmark::State& state) { ScrollPass(state, true); }
void BM_ScrollLevelList_AllCellsAlive(benchmark::State& state) { ScrollPass(state, false); }
BENCHMARK(BM_ScrollLevelList_Recycling)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ScrollLevelList_AllCellsAlive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace brightvale

BENCHMARK_MAIN();
