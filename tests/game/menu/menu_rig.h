#pragma once
// The game's scenes (preload, loading screen, menu, play) in a headless world on the fixed
// clock, over a player store in a data folder the rig makes (or is given, to play a
// restart), with the shipped screens and levels. Sound players are silent stand-ins.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/config/player_clock.h"
#include "game/config/player_state.h"
#include "tests/game/game_rig.h"

namespace brightvale {
class BBUIButton;
}

namespace brightvale::test {

struct MenuRigOptions {
  std::filesystem::path dataDir;       // empty: a fresh folder, removed with the rig
  const PlayerClock* clock = nullptr;  // null: the system clock
  bv::Vec2 screen{540, 960};
  bool draw = false;
  double dt = 1.0 / 60;

  static MenuRigOptions At(std::filesystem::path dir) {
    MenuRigOptions o;
    o.dataDir = std::move(dir);
    return o;
  }
  static MenuRigOptions Drawing() {
    MenuRigOptions o;
    o.draw = true;
    return o;
  }
};

class MenuRig : public GameWorld {
 public:
  explicit MenuRig(MenuRigOptions options = {});
  ~MenuRig();

  void Load(const std::string& scene);
  void Seconds(double s) { bv::runSeconds(world, platform, s); }
  // Runs frames until the condition holds; false after `seconds` of game time without.
  bool RunUntil(const std::function<bool()>& done, double seconds);

  // A tap at the element's centre, through the input system.
  void Tap(const bv::Object& element);
  // Taps the button and waits out its click animation, after which its action has run.
  void Click(const BBUIButton* button);
  // Writes the frame to `file` (drawing rigs only).
  void Shot(const std::string& file);
};

}  // namespace brightvale::test
