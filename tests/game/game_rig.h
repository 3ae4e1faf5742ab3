#pragma once
// The world every game test rig starts from: a fresh player save in a data folder of its
// own (or a given one, to play on after a restart), the game's process state reset, a
// headless world on the fixed clock with a seeded random, optionally drawing. Header-only,
// like level_json.h, so each test program that builds a rig needs no other source file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/render_system.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_loader.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "game/ui/bb_ui_button.h"

namespace brightvale::test {

struct GameWorldOptions {
  std::string tag = "game";       // names the data folder: bv_<tag>_<pid>_<n>
  std::filesystem::path dataDir;  // empty: a fresh folder, removed with the world
  double dt = 0.01;
  bv::Vec2 screen{540, 960};
  const char* atlasDir = nullptr;  // drawing: the baked atlases; null: no drawing
};

class GameWorld {
 public:
  explicit GameWorld(GameWorldOptions o) : platform(o.dt, o.screen) {
    bv::log::setMinLevel(bv::LogLevel::Error);
    ownsDataDir = o.dataDir.empty();
    dataDir = ownsDataDir ? FreshDataDir(o.tag) : std::move(o.dataDir);
    Config::ResetProcessState();
    auto opened = openPlayerState(dataDir);
    EXPECT_TRUE(opened.ok()) << opened.error;
    playerState = std::move(opened.state);
    SettingBBUIButton::isClickAvaiable = true;
    world.random().seed(1234);
    if (o.atlasDir) {
      EXPECT_TRUE(platform.enableDrawing(world));
      world.system<bv::RenderSystem>().loadAtlasFolder(o.atlasDir);
      // Frames are drawn only when a shot is taken.
      world.system<bv::RenderSystem>().setDrawingPaused(true);
    }
  }
  ~GameWorld() {
    world.destroyAllNow(true);
    Config::ResetProcessState();
    Config::levelInPlay = 0;
    bv::log::setMinLevel(bv::LogLevel::Info);
    playerState.reset();
    if (ownsDataDir) {
      std::error_code ec;
      std::filesystem::remove_all(dataDir, ec);
    }
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  static std::filesystem::path FreshDataDir(const std::string& tag) {
    static std::atomic<int> serial{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("bv_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::remove_all(dir);
    return dir;
  }

  // The shipped screens and animation presets under `assets`.
  void UseShippedScreens(const std::filesystem::path& assets) {
    world.resources().addSearchRoot(assets);
    bv::ui::registerLayoutLoader(world.resources());
    bv::ui::anim::registerPresetLoader(world.resources());
  }

  void Frames(int n) { bv::runFrames(world, platform, n); }
  void Seconds(double s) { Frames(static_cast<int>(s / platform.frameDt() + 0.5)); }
  double Now() const { return world.clock().time(); }

  // A tap at a UI element's centre, through the input system.
  void TapUi(const bv::Object& element) {
    const bv::ui::Canvas* canvas = bv::ui::canvasOf(element);
    ASSERT_NE(canvas, nullptr) << element.name();
    const bv::Vec3 p = element.transform().position();
    input.tap(canvas->canvasToScreen({p.x, p.y}));
  }
  // A tap on a world object (a tile), through the input system.
  void TapWorldObject(const bv::Object& o) {
    const bv::Vec3 p = o.transform().position();
    input.tapWorld({p.x, p.y});
  }

  std::filesystem::path dataDir;
  bool ownsDataDir = false;
  std::unique_ptr<PlayerState> playerState;
  bv::HeadlessPlatform platform;
  bv::World world;
  bv::ScriptedInput input{world};
};

}  // namespace brightvale::test
