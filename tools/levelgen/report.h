#pragma once
// The level set's report, for designers who would rather look than read: a CSV line per
// level, a chart of the difficulty curve (winnable share, bot win rate and tile count over
// the level number) and a contact sheet of level thumbnails.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/levelgen/generate.h"

namespace brightvale::levelgen {

// levels.csv: the header and one row per level (the star shares per pace, the targets).
std::string CsvHeader();
std::string CsvRow(const LevelResult& level);
bool WriteCsv(const std::vector<LevelResult>& levels, const std::filesystem::path& file);
// summary.md: the player paces and targets, and the set per hundred levels.
bool WriteSummary(const std::vector<LevelResult>& levels, const std::filesystem::path& file);
bool WriteCurveChart(const std::vector<LevelResult>& levels, const std::filesystem::path& file);
// Thumbnails of `levels`, `columns` to a row; floors drawn bottom up, lighter as they rise.
bool WriteContactSheet(const std::vector<LevelResult>& levels, const std::filesystem::path& file,
                       int columns = 20);

}  // namespace brightvale::levelgen
