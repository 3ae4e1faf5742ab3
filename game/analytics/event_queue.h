#pragma once
// The attribution events waiting for their service, on disk, so none is lost to a crash
// or an offline spell.
//
// Storage: SQLite in WAL mode with synchronous=FULL: Push returns only once the event's
// commit is on disk, and a kill at any moment leaves the last committed state (the same
// engine and settings as the player store, whose kill test this queue's mirrors). An
// fsync'd append log would need its own torn-tail and compaction rules; SQLite gives the
// delete-on-acknowledge for free.
//
// Delivery rule (at least once, with a key to tell a repeat): every event gets a random
// event id when queued, sent with it. The sender keeps one request in flight per service,
// marks an event as tried (committed) before sending it, and deletes it (committed) as
// soon as the service acknowledges it. So after a restart only unacknowledged events are
// sent again, in their queued order; the one event per service whose answer was lost (a
// kill in flight, a timeout after the request went out) may reach the service twice, with
// the same event id both times, and is the only possible repeat.
//
// Refused events: an event the service refused (not a failure to deliver: the service
// said no) moves to the table dead_events of the same file, with the service's answer
// and the time (unix seconds) of the refusal, in one transaction, so it never blocks the
// events after it and stays readable:
//   sqlite3 attribution_queue.db 'SELECT service, name, event_id, answer FROM dead_events'
//
// A file that is not a queue (corrupt, foreign schema) is moved aside and a new one
// started, with one log line; when even that fails the queue lives in memory for the run.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/sqlite_handle.h"

namespace brightvale {

struct QueuedEvent {
  int64_t id = 0;  // order of queuing
  std::string service;
  std::string eventId;  // random, 32 hex digits
  std::string name;
  std::string valuesJson;  // {"key": "value", ...}
  double time = 0;         // unix seconds when it happened
  int attempts = 0;        // sends started so far (a tried event may have arrived)
};

class EventQueue {
 public:
  explicit EventQueue(std::filesystem::path file);
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Durable on return (true). Fills in id and eventId.
  bool Push(QueuedEvent& event);
  // The oldest event of the service.
  std::optional<QueuedEvent> Front(std::string_view service);
  // Durably counts a send before it starts.
  bool MarkTried(int64_t id);
  bool Remove(int64_t id);
  // Moves the event to dead_events with the service's answer (durable on true).
  bool DeadLetter(int64_t id, const std::string& answer);
  size_t Size(std::string_view service);
  size_t DeadSize(std::string_view service);

  // A value kept with the queue (the services' installation ids); made once by `make`.
  std::string Meta(const std::string& key, const std::string& fallback);

  bool persistent() const { return persistent_; }
  const std::filesystem::path& movedAside() const { return movedAside_; }

  static std::string NewId();  // 32 random hex digits (a UUIDv4 without dashes)
  static std::string NewUuid();

 private:
  bool open(const std::string& where);
  bool exec(std::string_view sql, const char* what);

  std::filesystem::path file_, movedAside_;
  bv::sqlite::Connection db_;
  bool persistent_ = false;
};

inline constexpr const char* kEventQueueFile = "attribution_queue.db";

}  // namespace brightvale
