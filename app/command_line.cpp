#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace bv {
namespace {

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

ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  RunOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    auto flag = [&]() {
      if (inlineValue) r.error = "option " + name + " takes no value";
      return r.ok();
    };
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < args.size()) {
        out = args[++i];
      } else {
        r.error = "option " + name + " needs a value";
        return false;
      }
      return true;
    };

    std::string v;
    if (name == "--help" || name == "-h") {
      if (!flag()) return r;
      o.help = true;
    } else if (name == "--version" || name == "-V") {
      if (!flag()) return r;
      o.version = true;
    } else if (name == "--assets") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--assets needs a folder", r;
      o.assets = v;
    } else if (name == "--headless") {
      if (!flag()) return r;
      o.headless = true;
    } else if (name == "--frames") {
      if (!value(v)) return r;
      int64_t n = 0;
      if (!parseInt(v, n) || n < 0) return r.error = "--frames needs a whole number >= 0, got '" + v + "'", r;
      o.frames = n;
    } else if (name == "--dt") {
      if (!value(v)) return r;
      double d = 0;
      if (!parseDouble(v, d) || d <= 0 || d > 1)
        return r.error = "--dt needs seconds in (0, 1], got '" + v + "'", r;
      o.dt = d;
      o.dtGiven = true;
    } else if (name == "--scene") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--scene needs a name", r;
      o.scene = v;
    } else if (name == "--data-dir") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--data-dir needs a folder", r;
      o.dataDir = v;
    } else if (name == "--seed") {
      if (!value(v)) return r;
      uint64_t s = 0;
      if (!parseUnsigned(v, s)) return r.error = "--seed needs a whole number >= 0, got '" + v + "'", r;
      o.seed = s;
    } else if (name == "--autoplay") {
      if (!flag()) return r;
      o.autoplay = true;
    } else if (name == "--record") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--record needs a file name", r;
      o.record = v;
    } else if (name == "--replay") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--replay needs a file name", r;
      o.replay = v;
    } else if (name == "--trace") {
      if (!flag()) return r;
      o.trace = true;
    } else if (name == "--print-state") {
      if (!flag()) return r;
      o.printState = true;
    } else if (name == "--level") {
      if (!value(v)) return r;
      int64_t n = 0;
      if (!parseInt(v, n) || n < 1 || n > 1000) return r.error = "--level needs a level from 1 to 1000, got '" + v + "'", r;
      o.level = static_cast<int>(n);
    } else if (name == "--screenshot") {
      if (!value(v)) return r;
      if (v.empty()) return r.error = "--screenshot needs a file name", r;
      o.screenshot = v;
    } else {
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
