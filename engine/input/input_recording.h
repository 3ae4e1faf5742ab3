#pragma once
// Input recordings, for bug reports and for tests: every pointer event with the frame it
// was routed in, as JSON lines, and the replay that posts them again before those frames.
//
// File: a header line {"format":"brightvale-input","version":1,"seed":S,"screen":[W,H],
// "dt":D,"level":L,"scene":"Play"}, then one line per event {"frame":F,"ptr":P,
// "phase":"down|move|up|cancel","x":X,"y":Y,"touch":B} or, for a key, {"frame":F,
// "key":"left","down":B,"repeat":B} (names as keyName gives them), and at a normal end
// {"end":F} with the number of frames the run lasted. Each line is flushed as it is
// written, so a crash keeps everything up to the crash.
//
// Replay: with the same seed and the same fixed step the game sees the same events in the
// same frames, so it plays the same game. Positions are mapped from the recorded screen to
// the replaying one through the letterbox (the game's 9:16 content), so a window of another
// shape taps the same things. Reading never throws: a header that cannot be read fails the
// load; a bad later line (garbage, truncated, frames going backwards) ends the replay at
// that line, with one log line naming the file and the line.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/key_input.h"
#include "engine/input/pointer.h"

namespace bv {

class World;

inline constexpr int kRecordingVersion = 1;

struct RecordingHeader {
  uint64_t seed = 0;
  Vec2 screen{540, 960};
  double dt = 1.0 / 60.0;
  int level = 0;
  std::string scene;
};

struct RecordedEvent {
  uint64_t frame = 0;
  PointerEvent event;
  std::optional<KeyEvent> key;  // set: a key event, and `event` is unused
};

std::string recordingHeaderLine(const RecordingHeader& h);
std::string recordedEventLine(const RecordedEvent& e);

// Writes a recording; owns the file.
class InputRecorder {
 public:
  // nullptr, with a log line, when the file cannot be created.
  static std::unique_ptr<InputRecorder> create(const std::filesystem::path& file,
                                               const RecordingHeader& header);

  // Records every event the world's pointer and key input route from now on. The recorder must
  // outlive the world's input steps (or call detach first).
  void attach(World& world);
  void detach(World& world);
  void write(const RecordedEvent& e);
  // The end line: the run lasted `frames` frames.
  void finish(uint64_t frames);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  struct Key {
    explicit Key() = default;
  };

 public:
  InputRecorder(Key, std::FILE* f, std::filesystem::path file) : file_(f), path_(std::move(file)) {}

 private:
  void line(const std::string& text);

  std::unique_ptr<std::FILE, Closer> file_;
  std::filesystem::path path_;
  bool failed_ = false;
};

struct Replay {
  RecordingHeader header;
  std::vector<RecordedEvent> events;  // in frame order
  std::optional<uint64_t> endFrame;   // absent when the recording was cut short
  bool stoppedEarly = false;          // a bad line ended the reading
};

struct ReplayLoad {
  std::optional<Replay> replay;  // empty: the header (or the file) could not be read
  std::string error;             // the one line logged, "FILE:LINE: why"
};

// `name` names the source in the log line. Logs at most one line.
// Lines longer than this end the replay before them (with the rest of the file).
inline constexpr size_t kMaxReplayLine = 64 * 1024;
ReplayLoad parseReplay(std::string_view text, const std::string& name);
ReplayLoad loadReplay(const std::filesystem::path& file);

// Posts a replay's events to the world's pointer and key input, each before the frame it
// belongs to.
class InputReplayer {
 public:
  // `screen`: the replaying screen's size, to map recorded positions onto.
  InputReplayer(Replay replay, Vec2 screen);

  // Call before each world frame: posts the events of the coming frame.
  void feed(World& world);
  // Every event was posted and the recorded run's length (if known) has been played.
  bool finished(const World& world) const;
  const Replay& replay() const { return replay_; }

 private:
  Vec2 map(Vec2 p) const;

  Replay replay_;
  Vec2 screen_;
  size_t next_ = 0;
};

}  // namespace bv
