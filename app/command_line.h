#pragma once
// The program's command line. Parsing never exits or prints by itself: it returns
// either options or one error line, and the caller decides (exit code 2).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bv {

struct RunOptions {
  bool headless = false;
  std::optional<int64_t> frames;  // stop after this many frames
  double dt = 1.0 / 60.0;         // fixed step of the headless clock
  bool dtGiven = false;
  std::string scene;             // empty: the game's first scene
  std::string dataDir;           // empty: the user's data folder
  std::optional<uint64_t> seed;  // test seam for the shared random generator
  std::string screenshot;        // write the last frame here when the run ends
  int level = 0;                 // level to play in the board scene (0: the stored one)
  bool printState = false;       // print the stored player state as JSON and exit
  bool autoplay = false;         // a bot plays the level; the run ends with its result
  std::string record;            // write every input event here (JSON lines)
  std::string replay;            // play the input events of this recording
  bool trace = false;            // the game's events as JSON lines on standard output
  std::string assets;            // empty: look in the standard places
  bool help = false;
  bool version = false;  // print "<program> <version>" and exit
};

struct ParseResult {
  RunOptions options;
  std::string error;  // non-empty: print it and exit with code 2
  bool ok() const { return error.empty(); }
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
// `version` goes in the first line when given.
std::string usageText(const std::string& program, const std::string& version = {});

}  // namespace bv
