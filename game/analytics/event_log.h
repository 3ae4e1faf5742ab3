#pragma once
// The local attribution event log: one JSON object per line in the data folder
// ({"time": unix seconds, "service": "tenjin", "name": "...", "values": {...}}), written
// for every event whether or not a service is configured, so the events can be read on a
// machine that never talks to the services.
//
// A line goes out in one write() on an O_APPEND descriptor, so lines of one run never
// interleave. The log is a record, not the delivery path (that is the queue), so it is not
// fsync'd; a line torn by a power loss makes the file unreadable as JSON lines, and the
// next open moves it aside and starts a new one (one log line) rather than appending after
// garbage.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brightvale {

using EventValues = std::vector<std::pair<std::string, std::string>>;

class EventLog {
 public:
  // Checks the file (moving a corrupt one aside) and opens it for appending. A log that
  // cannot be opened logs one line; Append then does nothing.
  explicit EventLog(std::filesystem::path file);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  bool Append(double unixTime, const std::string& service, const std::string& name,
              const EventValues& values);
  bool usable() const { return fd_ >= 0; }
  const std::filesystem::path& file() const { return file_; }
  // Where a corrupt file went at open; empty when none was moved.
  const std::filesystem::path& movedAside() const { return movedAside_; }

  // One line of the log, as Append writes it.
  static std::string Line(double unixTime, const std::string& service, const std::string& name,
                          const EventValues& values);

 private:
  std::filesystem::path file_, movedAside_;
  int fd_ = -1;
};

inline constexpr const char* kEventLogFile = "attribution_events.jsonl";

}  // namespace brightvale
