#include "engine/input/input_recording.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace bv {
namespace {

using nlohmann::json;

constexpr std::string_view kFormat = "brightvale-input";

const char* phaseName(PointerPhase p) {
  switch (p) {
    case PointerPhase::Down:
      return "down";
    case PointerPhase::Move:
      return "move";
    case PointerPhase::Up:
      return "up";
    case PointerPhase::Cancel:
      return "cancel";
  }
  return "down";
}

std::optional<PointerPhase> phaseFrom(std::string_view s) {
  for (PointerPhase p : {PointerPhase::Down, PointerPhase::Move, PointerPhase::Up, PointerPhase::Cancel})
    if (s == phaseName(p)) return p;
  return std::nullopt;
}

// Nine significant digits bring a float back bit for bit, which a replay needs: a tap a
// hair off its recorded spot may miss a tile's edge.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Checked reads of one object's fields; every check names what was wrong.
struct Reader {
  const json& j;
  std::string why;

  const json* field(const char* key) {
    auto it = j.find(key);
    if (it == j.end()) {
      why = std::string("no \"") + key + "\"";
      return nullptr;
    }
    return &*it;
  }
  bool u64(const char* key, uint64_t& out) {
    const json* v = field(key);
    if (!v) return false;
    if (!v->is_number_unsigned() && !(v->is_number_integer() && v->get<int64_t>() >= 0))
      return why = std::string("\"") + key + "\" is not a whole number >= 0", false;
    out = v->get<uint64_t>();
    return true;
  }
  bool i32(const char* key, int& out, int lo, int hi) {
    const json* v = field(key);
    if (!v) return false;
    if (!v->is_number_integer() || v->get<int64_t>() < lo || v->get<int64_t>() > hi)
      return why = std::string("\"") + key + "\" is not a whole number from " + std::to_string(lo) + " to " +
                   std::to_string(hi),
             false;
    out = static_cast<int>(v->get<int64_t>());
    return true;
  }
  bool real(const char* key, double& out) {
    const json* v = field(key);
    if (!v) return false;
    if (!v->is_number() || !std::isfinite(v->get<double>()))
      return why = std::string("\"") + key + "\" is not a number", false;
    out = v->get<double>();
    return true;
  }
  bool text(const char* key, std::string& out) {
    const json* v = field(key);
    if (!v) return false;
    if (!v->is_string()) return why = std::string("\"") + key + "\" is not text", false;
    out = v->get<std::string>();
    return true;
  }
  bool boolean(const char* key, bool& out) {
    const json* v = field(key);
    if (!v) return false;
    if (!v->is_boolean()) return why = std::string("\"") + key + "\" is not true or false", false;
    out = v->get<bool>();
    return true;
  }
};

std::optional<RecordingHeader> readHeader(const json& j, std::string& why) {
  if (!j.is_object()) return why = "not a JSON object", std::nullopt;
  Reader r{j, {}};
  std::string format;
  int version = 0;
  RecordingHeader h;
  double w = 0, hgt = 0;
  const json* screen = nullptr;
  if (!r.text("format", format)) return why = r.why, std::nullopt;
  if (format != kFormat) return why = "not an input recording (format \"" + format + "\")", std::nullopt;
  if (!r.i32("version", version, 0, 1 << 30)) return why = r.why, std::nullopt;
  if (version != kRecordingVersion)
    return why = "recording version " + std::to_string(version) + " is not supported (this build reads " +
                 std::to_string(kRecordingVersion) + ")",
           std::nullopt;
  if (!r.u64("seed", h.seed) || !r.real("dt", h.dt) || !r.i32("level", h.level, 0, 1 << 30) ||
      !r.text("scene", h.scene) || !(screen = r.field("screen")))
    return why = r.why, std::nullopt;
  if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number() || !(*screen)[1].is_number())
    return why = "\"screen\" is not [width, height]", std::nullopt;
  w = (*screen)[0].get<double>();
  hgt = (*screen)[1].get<double>();
  if (!(w >= 1 && w <= 1e5 && hgt >= 1 && hgt <= 1e5))
    return why = "\"screen\" size is out of range", std::nullopt;
  if (!(h.dt > 0 && h.dt <= 1)) return why = "\"dt\" is not in (0, 1] seconds", std::nullopt;
  h.screen = {static_cast<float>(w), static_cast<float>(hgt)};
  return h;
}

// One later line: an event, or the end line. False with `why` for anything else.
bool readLine(const json& j, Replay& out, uint64_t lastFrame, std::string& why) {
  if (!j.is_object()) return why = "not a JSON object", false;
  Reader r{j, {}};
  if (j.contains("end")) {
    uint64_t end = 0;
    if (!r.u64("end", end)) return why = r.why, false;
    if (end < lastFrame) return why = "the end frame comes before the last event", false;
    out.endFrame = end;
    return true;
  }
  RecordedEvent e;
  if (j.contains("key")) {
    std::string name;
    KeyEvent k;
    if (!r.u64("frame", e.frame) || !r.text("key", name) || !r.boolean("down", k.down) ||
        !r.boolean("repeat", k.repeat))
      return why = r.why, false;
    const auto key = keyFromName(name);
    if (!key) return why = "unknown key \"" + name + "\"", false;
    if (e.frame < lastFrame)
      return why = "frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame),
             false;
    k.key = *key;
    e.key = k;
    out.events.push_back(e);
    return true;
  }
  std::string phase;
  double x = 0, y = 0;
  if (!r.u64("frame", e.frame) || !r.i32("ptr", e.event.pointerId, 0, 1 << 20) || !r.text("phase", phase) ||
      !r.real("x", x) || !r.real("y", y) || !r.boolean("touch", e.event.touch))
    return why = r.why, false;
  const auto p = phaseFrom(phase);
  if (!p) return why = "unknown phase \"" + phase + "\"", false;
  if (e.frame < lastFrame)
    return why = "frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame),
           false;
  if (std::abs(x) > 1e7 || std::abs(y) > 1e7) return why = "position out of range", false;
  e.event.phase = *p;
  e.event.screen = {static_cast<float>(x), static_cast<float>(y)};
  out.events.push_back(e);
  return true;
}

}  // namespace

std::string recordingHeaderLine(const RecordingHeader& h) {
  return "{\"format\":\"" + std::string(kFormat) + "\",\"version\":" + std::to_string(kRecordingVersion) +
         ",\"seed\":" + std::to_string(h.seed) + ",\"screen\":[" + num(h.screen.x) + "," + num(h.screen.y) +
         "],\"dt\":" + exact(h.dt) + ",\"level\":" + std::to_string(h.level) +
         ",\"scene\":" + json(h.scene).dump() + "}";
}

std::string recordedEventLine(const RecordedEvent& e) {
  if (e.key)
    return "{\"frame\":" + std::to_string(e.frame) + ",\"key\":\"" + keyName(e.key->key) +
           "\",\"down\":" + (e.key->down ? "true" : "false") +
           ",\"repeat\":" + (e.key->repeat ? "true" : "false") + "}";
  return "{\"frame\":" + std::to_string(e.frame) + ",\"ptr\":" + std::to_string(e.event.pointerId) +
         ",\"phase\":\"" + phaseName(e.event.phase) + "\",\"x\":" + num(e.event.screen.x) +
         ",\"y\":" + num(e.event.screen.y) + ",\"touch\":" + (e.event.touch ? "true" : "false") + "}";
}

// --- recorder -------------------------------------------------------------------------

std::unique_ptr<InputRecorder> InputRecorder::create(const std::filesystem::path& file,
                                                     const RecordingHeader& header) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) {
    log::error("Cannot write the input recording ", file.string());
    return nullptr;
  }
  auto r = std::make_unique<InputRecorder>(Key{}, f, file);
  r->line(recordingHeaderLine(header));
  return r;
}

void InputRecorder::attach(World& world) {
  world.system<InputSystem>().setRouteObserver([this, &world](const PointerEvent& e) {
    write({world.clock().frame(), e, std::nullopt});
  });
  world.system<KeyInput>().setObserver([this, &world](const KeyEvent& k) {
    write({world.clock().frame(), {}, k});
  });
}

void InputRecorder::detach(World& world) {
  world.system<InputSystem>().setRouteObserver({});
  world.system<KeyInput>().setObserver({});
}

void InputRecorder::write(const RecordedEvent& e) { line(recordedEventLine(e)); }

void InputRecorder::finish(uint64_t frames) { line("{\"end\":" + std::to_string(frames) + "}"); }

void InputRecorder::line(const std::string& text) {
  if (failed_) return;
  // Flushed line by line: a recording is most wanted after a crash.
  std::FILE* f = file_.get();
  if (std::fputs(text.c_str(), f) < 0 || std::fputc('\n', f) == EOF || std::fflush(f) != 0) {
    failed_ = true;
    log::error("Writing the input recording ", path_.string(),
               " failed; the rest of the run is not recorded");
  }
}

// --- reading ---------------------------------------------------------------------------

namespace {

// A source of lines without their end: Line, End, or TooLong for a line over the cap.
enum class LineRead { Line, End, TooLong };
using LineSource = std::function<LineRead(std::string_view&)>;

ReplayLoad parseLines(const LineSource& source, const std::string& name) {
  ReplayLoad out;
  int lineNo = 0;
  bool tooLong = false;
  auto nextLine = [&](std::string_view& line) {
    const LineRead r = source(line);
    if (r == LineRead::End) return false;
    ++lineNo;
    tooLong = r == LineRead::TooLong;
    if (tooLong) line = {};
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  };

  std::string_view line;
  std::string why;
  if (!nextLine(line)) {
    out.error = name + ":1: empty file, no recording header";
    log::error("Replay ", out.error);
    return out;
  }
  const json header = json::parse(line, nullptr, false);
  std::optional<RecordingHeader> h;
  if (tooLong)
    why = "the recording header is longer than " + std::to_string(kMaxReplayLine) + " bytes";
  else if (header.is_discarded())
    why = "the recording header is not JSON";
  else if (!(h = readHeader(header, why)))
    why = "bad recording header: " + why;
  if (!h) {
    out.error = name + ":1: " + why;
    log::error("Replay ", out.error);
    return out;
  }

  Replay replay;
  replay.header = *h;
  uint64_t lastFrame = 0;
  while (nextLine(line)) {
    if (!tooLong && line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const json j = tooLong ? json() : json::parse(line, nullptr, false);
    bool ok = false;
    if (tooLong)
      why = "a line longer than " + std::to_string(kMaxReplayLine) + " bytes";
    else if (replay.endFrame)
      why = "a line after the end line";
    else if (j.is_discarded())
      why = "not JSON (garbage or a cut-off line)";
    else
      ok = readLine(j, replay, lastFrame, why);
    if (!ok) {
      out.error = name + ":" + std::to_string(lineNo) + ": " + why + "; the replay stops before this line";
      log::error("Replay ", out.error);
      replay.stoppedEarly = true;
      replay.endFrame.reset();
      break;
    }
    if (!replay.events.empty()) lastFrame = replay.events.back().frame;
  }
  out.replay = std::move(replay);
  return out;
}

}  // namespace

ReplayLoad parseReplay(std::string_view text, const std::string& name) {
  size_t pos = 0;
  return parseLines(
      [&](std::string_view& line) {
        if (pos >= text.size()) return LineRead::End;
        const size_t nl = text.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        line = text.substr(pos, end - pos);
        pos = end + 1;
        return line.size() > kMaxReplayLine ? LineRead::TooLong : LineRead::Line;
      },
      name);
}

ReplayLoad loadReplay(const std::filesystem::path& file) {
  auto refuse = [&](const std::string& why) {
    ReplayLoad out;
    out.error = file.string() + ":0: " + why;
    log::error("Replay ", out.error);
    return out;
  };
  // A device or a pipe (/dev/zero, say) never ends: only a regular file is a recording.
  std::error_code ec;
  if (std::filesystem::status(file, ec).type() != std::filesystem::file_type::regular)
    return refuse(ec || !std::filesystem::exists(file, ec) ? "cannot be opened" : "is not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("cannot be opened");
  // Streamed line by line, each at most kMaxReplayLine bytes: the recording's size is
  // bounded by its events, never by one line.
  std::string buffer;
  return parseLines(
      [&](std::string_view& line) {
        buffer.clear();
        bool any = false;
        for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
          any = true;
          if (c == '\n') break;
          buffer.push_back(static_cast<char>(c));
          if (buffer.size() > kMaxReplayLine) {
            // The rest of the line is skipped without being held.
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            break;
          }
        }
        if (!any) return LineRead::End;
        line = buffer;
        return buffer.size() > kMaxReplayLine ? LineRead::TooLong : LineRead::Line;
      },
      file.string());
}

// --- replayer --------------------------------------------------------------------------

InputReplayer::InputReplayer(Replay replay, Vec2 screen) : replay_(std::move(replay)), screen_(screen) {}

Vec2 InputReplayer::map(Vec2 p) const {
  if (screen_.x == replay_.header.screen.x && screen_.y == replay_.header.screen.y) return p;
  const Viewport from = letterbox(replay_.header.screen);
  const Viewport to = letterbox(screen_);
  if (from.width <= 0 || from.height <= 0) return p;
  return {to.x + (p.x - from.x) * to.width / from.width, to.y + (p.y - from.y) * to.height / from.height};
}

void InputReplayer::feed(World& world) {
  const uint64_t coming = world.clock().frame() + 1;
  auto& input = world.system<InputSystem>();
  while (next_ < replay_.events.size() && replay_.events[next_].frame <= coming) {
    if (const auto& k = replay_.events[next_].key) {
      world.system<KeyInput>().post(*k);
      ++next_;
      continue;
    }
    PointerEvent e = replay_.events[next_++].event;
    e.screen = map(e.screen);
    input.post(e);
  }
}

bool InputReplayer::finished(const World& world) const {
  if (next_ < replay_.events.size()) return false;
  if (replay_.endFrame) return world.clock().frame() >= *replay_.endFrame;
  return replay_.events.empty() || world.clock().frame() >= replay_.events.back().frame;
}

}  // namespace bv
