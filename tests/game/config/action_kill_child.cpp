// Child of the player-action kill test: opens the save, then runs claims and purchases,
// reporting the index of each stored one on stdout, until it is killed.
//   player_action_child FOLDER

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/base/log.h"
#include "game/config/player_state.h"
#include "tests/game/config/action_kill_script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: player_action_child FOLDER\n");
    return 2;
  }
  bv::log::setMinLevel(bv::LogLevel::Error);
  brightvale::PlayerStateOpenResult opened = brightvale::openPlayerState(argv[1]);
  if (!opened.ok()) {
    std::fprintf(stderr, "player_action_child: %s\n", opened.error.c_str());
    return 3;
  }
  using namespace brightvale::test;
  for (uint64_t i = DoneSoFar(ReadKillState());; ++i) {
    if (!RunKillAction(i)) return 4;
    const std::string line = std::to_string(i) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
  }
}
