#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace bv {
namespace {

// What reading one option came to: taken, stopped with r.error set, or not this reader's.
enum class Read { Done, Stop, Unknown };

bool parseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool parseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

std::string usageText(const std::string& program, const std::string& version) {
  return (version.empty() ? "" : program + " " + version + "\n") + "Usage: " + program +
         " [options]\n"
         "  --headless          run without a window (offscreen drawing, fixed clock)\n"
         "  --frames N          stop after N frames\n"
         "  --dt SECONDS        fixed time step of the headless clock (default 1/60)\n"
         "  --scene NAME        start in scene NAME instead of the first scene\n"
         "  --data-dir DIR      keep player data in DIR instead of the user's data folder\n"
         "  --seed N            seed the shared random generator (tests only)\n"
         "  --screenshot FILE   write the last frame as PNG when the run ends\n"
         "  --level N           level to play (1 to 1000) in the Board and Play scenes\n"
         "  --autoplay          a bot plays the level in Play and prints one result line\n"
         "  --record FILE       write every input event with its frame to FILE (JSON lines)\n"
         "  --replay FILE       play the input events recorded in FILE on the fixed step\n"
         "  --trace             print the game's events as JSON lines on standard output\n"
         "  --print-state       print every player value the game uses (and under \"stored\" what is\n"
         "                      on disk) as one JSON object and exit; writes nothing\n"
         "  --assets DIR        read the game's assets from DIR (else BV_ASSETS_DIR, the installed\n"
         "                      folder, then the source and build trees)\n"
         "  --version, -V       print the version and exit\n"
         "  --help              show this text\n"
         "Keys: Escape closes the topmost popup (in play: pause), Enter presses a popup's main\n"
         "button (in the menu: Play), F11 switches full screen on and off. In play the arrows\n"
         "move the focus between free tiles, Space or Enter takes the focused tile, U / H / S\n"
         "undo, hint and shuffle, P pauses; elsewhere Tab and the arrows move the focus between\n"
         "buttons and Enter presses the focused one.\n";
}

namespace {

// One option being read: its name, a value given inline (--name=value), and the
// argument list a following value is taken from.
struct OptionArgs {
  const std::vector<std::string>& args;
  size_t& i;
  std::string name;
  std::optional<std::string> inlineValue;
  ParseResult& r;

  bool flag() {
    if (inlineValue) r.error = "option " + name + " takes no value";
    return r.ok();
  }
  bool value(std::string& out) {
    if (inlineValue) {
      out = *inlineValue;
    } else if (i + 1 < args.size()) {
      out = args[++i];
    } else {
      r.error = "option " + name + " needs a value";
      return false;
    }
    return true;
  }
  Read fail(std::string why) {
    r.error = std::move(why);
    return Read::Stop;
  }
};

Read readSwitch(OptionArgs& a, RunOptions& o) {
  const std::string& name = a.name;
  bool* on = nullptr;
  if (name == "--help" || name == "-h") {
    on = &o.help;
  } else if (name == "--version" || name == "-V") {
    on = &o.version;
  } else if (name == "--headless") {
    on = &o.headless;
  } else if (name == "--autoplay") {
    on = &o.autoplay;
  } else if (name == "--trace") {
    on = &o.trace;
  } else if (name == "--print-state") {
    on = &o.printState;
  } else {
    return Read::Unknown;
  }
  if (!a.flag()) return Read::Stop;
  *on = true;
  return Read::Done;
}

// The options that name a file, folder or scene: any non-empty text.
Read readName(OptionArgs& a, RunOptions& o) {
  struct NameOption {
    const char* name;
    const char* needs;
    std::string RunOptions::*field;
  };
  static const NameOption kNames[] = {
      {"--scene", "a name", &RunOptions::scene},
      {"--data-dir", "a folder", &RunOptions::dataDir},
      {"--assets", "a folder", &RunOptions::assets},
      {"--record", "a file name", &RunOptions::record},
      {"--replay", "a file name", &RunOptions::replay},
      {"--screenshot", "a file name", &RunOptions::screenshot},
  };
  const auto* it = std::find_if(std::begin(kNames), std::end(kNames),
                                [&](const NameOption& n) { return a.name == n.name; });
  if (it == std::end(kNames)) return Read::Unknown;
  std::string v;
  if (!a.value(v)) return Read::Stop;
  if (v.empty()) return a.fail(a.name + " needs " + it->needs);
  o.*(it->field) = v;
  return Read::Done;
}

Read readNumber(OptionArgs& a, RunOptions& o) {
  const std::string& name = a.name;
  if (name != "--frames" && name != "--dt" && name != "--seed" && name != "--level") return Read::Unknown;
  std::string v;
  if (!a.value(v)) return Read::Stop;
  if (name == "--frames") {
    int64_t n = 0;
    if (!parseInt(v, n) || n < 0) return a.fail("--frames needs a whole number >= 0, got '" + v + "'");
    o.frames = n;
  } else if (name == "--dt") {
    double d = 0;
    if (!parseDouble(v, d) || d <= 0 || d > 1) return a.fail("--dt needs seconds in (0, 1], got '" + v + "'");
    o.dt = d;
    o.dtGiven = true;
  } else if (name == "--seed") {
    uint64_t s = 0;
    if (!parseUnsigned(v, s)) return a.fail("--seed needs a whole number >= 0, got '" + v + "'");
    o.seed = s;
  } else {
    int64_t n = 0;
    if (!parseInt(v, n) || n < 1 || n > 1000)
      return a.fail("--level needs a level from 1 to 1000, got '" + v + "'");
    o.level = static_cast<int>(n);
  }
  return Read::Done;
}

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  RunOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    OptionArgs a{args, i, args[i], std::nullopt, r};
    if (const size_t eq = a.name.find('='); a.name.rfind("--", 0) == 0 && eq != std::string::npos) {
      a.inlineValue = a.name.substr(eq + 1);
      a.name = a.name.substr(0, eq);
    }
    Read got = readSwitch(a, o);
    if (got == Read::Unknown) got = readName(a, o);
    if (got == Read::Unknown) got = readNumber(a, o);
    if (got == Read::Stop) return r;
    if (got == Read::Unknown) {
      r.error = "unknown option '" + args[i] + "' (see --help)";
      return r;
    }
  }
  // The bot and a replay would both tap the board, and a replay's seed comes from its file.
  if (!o.replay.empty() && o.autoplay) {
    r.error = "--replay and --autoplay cannot be used together";
  } else if (!o.replay.empty() && (o.seed || o.dtGiven || o.level || !o.scene.empty())) {
    r.error =
        "--replay takes the seed, step, level and scene from the recording; drop --seed, --dt, --level, "
        "--scene";
  }
  return r;
}

}  // namespace bv
