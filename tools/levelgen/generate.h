#pragma once
// Building the level set: every level designed from its plan and seed, checked as the game
// reads it (written, parsed back, checked), measured over random deals, and designed again,
// easier, while it misses its winnable share. Levels are independent, so threads share
// them out without changing a byte of the result.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/board/model/layout.h"
#include "tools/levelgen/calibrate.h"
#include "tools/levelgen/level_design.h"

namespace brightvale::levelgen {

struct SetOptions {
  uint64_t seed = 20261222;
  int from = 1, to = 1000;
  int step = 1;  // every step-th level from `from` (samples for tuning the generator)
  int threads = 2;
  int maxAttempts = 6;  // designs from fresh seeds, each with variations of floors and kinds
  int quickDeals = 32;  // bot-only deals that rank the variations
  CalibrationOptions calibration;
};

struct LevelResult {
  int level = 0;
  int attempts = 0;  // designs tried
  bool metTarget = false;
  LevelDesign design;
  LevelStats stats;
  std::string tmj;                         // the file's text, tuning included
  model::Layout layout;                    // as the board builds it
  int tiles = 0;                           // as the board builds it (level 1 with its tutorial triple)
  double boardWidth = 0, boardHeight = 0;  // cells, shifts included
  int hiddenTiles = 0;                     // covered tiles that show no strip of their face
  std::vector<std::string> faults;         // what the level checker says (nothing, for a shipped level)
};

// One level, attempts and all.
LevelResult GenerateLevel(int level, const SetOptions& options);

// Levels from..to; `progress` (may be empty) is told of each finished level, in any order,
// from the worker threads one at a time.
std::vector<LevelResult> GenerateSet(const SetOptions& options,
                                     const std::function<void(const LevelResult&)>& progress = {});

// Re-measures a level file as it stands (for the report of a hand-edited set).
LevelResult MeasureLevelFile(const std::filesystem::path& file, int level, const SetOptions& options);

}  // namespace brightvale::levelgen
