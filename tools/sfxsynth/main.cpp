// sfxsynth: makes the game's sound effects and background music at build time.
//
//   sfxsynth --out DIR [NAME...]
//
// Writes DIR/NAME.ogg (Ogg Vorbis, 44.1 kHz; effects mono, music stereo) for every named clip,
// or for every clip it knows when no name is given. Everything is synthesised from fixed seeds:
// no sound file is read, and the same build writes the same bytes.
//
// The names are checked before anything is rendered, so a name without a recipe or a folder
// that cannot be written stops the build with one line and a non-zero exit.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/sfxsynth/catalogue.h"
#include "tools/sfxsynth/master.h"
#include "tools/sfxsynth/ogg_file.h"
#include "tools/sfxsynth/status.h"

namespace {

using namespace bv::sfx;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct Options {
  std::string out;
  std::vector<std::string> names;
};

bool parseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      o.out = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else {
      o.names.push_back(arg);
    }
  }
  return !o.out.empty();
}

Status run(const Options& o) {
  const std::vector<ClipRecipe> all = catalogue();
  std::vector<const ClipRecipe*> chosen;
  if (o.names.empty()) {
    for (const ClipRecipe& c : all) chosen.push_back(&c);
  }
  for (const std::string& name : o.names) {
    const ClipRecipe* found = nullptr;
    for (const ClipRecipe& c : all) {
      if (c.name == name) found = &c;
    }
    if (!found) return Status::fail("no recipe for a clip named " + name);
    chosen.push_back(found);
  }

  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (ec) return Status::fail("cannot create output folder " + o.out + ": " + ec.message());

  for (const ClipRecipe* c : chosen) {
    Bus bus = c->render();
    normalise(bus, c->rmsDb);
    const std::string file = (std::filesystem::path(o.out) / (c->name + ".ogg")).string();
    if (Status s = writeOgg(file, bus, c->quality, c->name); !s) return s;
  }
  std::printf("sfxsynth: %zu clips in %s\n", chosen.size(), o.out.c_str());
  return Status::ok();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseArgs(argc, argv, options)) {
    std::fprintf(stderr, "sfxsynth: error: usage: sfxsynth --out DIR [NAME...]\n");
    return kUsage;
  }
  const Status done = run(options);
  if (!done) {
    std::fprintf(stderr, "sfxsynth: error: %s\n", done.line().c_str());
    return kFailed;
  }
  return 0;
}
