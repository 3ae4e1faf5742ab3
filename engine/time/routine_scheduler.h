#pragma once
// Runs started Routines frame by frame; the frame ownership, ordering and timing rules are
// described at the top of engine/time/routine.h. Single-threaded: start, stop and step may be
// called from anywhere on the game thread, including from inside running routines, their
// predicates and the destructors of their locals.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/time/clock.h"
#include "engine/time/routine.h"

namespace bv {

// Whoever a routine belongs to (the core layer passes the owning component). Only compared,
// never dereferenced, so a stale key is harmless.
using OwnerKey = const void*;

// Refers to a started routine by id; ids are never reused, so a handle kept after its routine
// ended just reports it as not running.
struct RoutineHandle {
  std::uint64_t id = 0;  // 0 never names a routine

  bool valid() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class RoutineScheduler {
 public:
  // start() stamps the first wait of a routine with this clock, so a routine started between
  // steps knows its frame and time. The clock must outlive the scheduler.
  explicit RoutineScheduler(const Clock& clock);
  ~RoutineScheduler();  // destroys every frame still held
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the body up to its first wait before returning. An empty Routine is refused with a log
  // line and yields an invalid handle.
  RoutineHandle start(Routine routine, OwnerKey owner);
  // Once per frame, after clock.advance(). Called from inside a routine it logs and does nothing.
  void step(const Clock& clock);

  void stop(RoutineHandle handle);
  void stopOwner(OwnerKey owner);
  void stopAll();

  // A routine that has been asked to stop no longer counts, even before its frame is destroyed.
  bool isRunning(RoutineHandle handle) const;
  std::size_t count() const { return live_; }
  std::size_t count(OwnerKey owner) const;

 private:
  struct Entry;
  class Scope;

  Entry* find(std::uint64_t id) const;
  void run(Entry& e);
  void beginWait(Entry& e);
  bool waitOver(Entry& e);
  bool testPredicate(Entry& e);
  void requestStop(Entry& e);
  void destroy(Entry& e);

  const Clock* clock_;
  // In start order, which is id order, so find() can bisect. Dead entries are compacted away
  // only when no scheduler call is on the stack, so indices and references stay valid while
  // routines start and stop each other.
  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  std::size_t live_ = 0;
  int depth_ = 0;
  bool stepping_ = false;
  bool closing_ = false;
};

}  // namespace bv
