#include "engine/time/routine_scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <string>

#include "engine/base/log.h"

namespace bv {

using detail::WaitKind;

struct RoutineScheduler::Entry {
  enum class State : std::uint8_t { Alive, Stopping, Dead };

  std::uint64_t id = 0;
  OwnerKey owner = nullptr;
  State state = State::Alive;
  bool busy = false;  // being resumed or its predicate is running: a stop only marks it
  // The started routine first, the innermost awaited child last; only the last one is suspended
  // on a wait, the others on the co_await of their child.
  std::vector<Routine> chain;

  // The innermost routine's wait, converted to absolute terms when it began.
  WaitKind kind = WaitKind::None;
  std::uint64_t sinceFrame = 0;
  double deadline = 0;
  int framesLeft = 0;
  std::function<bool()> predicate;
};

// Compacts dead entries when the outermost scheduler call returns.
class RoutineScheduler::Scope {
 public:
  explicit Scope(RoutineScheduler& s) : s_(s) { ++s_.depth_; }
  ~Scope() {
    if (--s_.depth_ == 0) {
      std::erase_if(s_.entries_, [](const auto& e) { return e->state == Entry::State::Dead; });
    }
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  RoutineScheduler& s_;
};

namespace {

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

double validSeconds(double seconds, const char* what) {
  // +infinity is a legitimate "forever"; only NaN and negatives are mistakes.
  if (std::isnan(seconds) || seconds < 0) {
    log::warn(what, ": invalid duration ", seconds, " s, waiting one frame instead");
    return 0;
  }
  return seconds;
}

}  // namespace

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(&clock) {}

RoutineScheduler::~RoutineScheduler() {
  // Destructors of routine locals may try to start new routines; closing_ refuses them so this
  // single pass leaves nothing behind.
  closing_ = true;
  stopAll();
}

RoutineHandle RoutineScheduler::start(Routine routine, OwnerKey owner) {
  Scope scope(*this);
  if (!routine.valid()) {
    log::warn("RoutineScheduler::start: empty routine (moved-from or already started), ignored");
    return {};
  }
  if (closing_) {
    log::warn("RoutineScheduler::start: scheduler is shutting down, routine dropped");
    return {};
  }
  auto owned = std::make_unique<Entry>();
  Entry& e = *owned;
  e.id = nextId_++;
  e.owner = owner;
  e.chain.push_back(std::move(routine));
  entries_.push_back(std::move(owned));
  ++live_;
  const RoutineHandle handle{e.id};
  run(e);
  return handle;
}

void RoutineScheduler::step(const Clock& clock) {
  if (stepping_) {
    log::warn("RoutineScheduler::step: called from inside a step, ignored");
    return;
  }
  if (&clock != clock_) {
    log::warn("RoutineScheduler::step: not the clock given at construction; using it from now on");
    clock_ = &clock;
  }
  Scope scope(*this);
  stepping_ = true;
  // Entries appended during the step were stamped with this frame and would be skipped anyway.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.state != Entry::State::Alive || clock.frame() <= e.sinceFrame) continue;
    if (waitOver(e) && e.state == Entry::State::Alive) run(e);
  }
  stepping_ = false;
}

void RoutineScheduler::stop(RoutineHandle handle) {
  Scope scope(*this);
  if (Entry* e = find(handle.id); e && e->state == Entry::State::Alive) requestStop(*e);
}

void RoutineScheduler::stopOwner(OwnerKey owner) {
  Scope scope(*this);
  // A fixed bound: a routine that a dying local starts for the same owner survives rather than
  // looping forever.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.state == Entry::State::Alive && e.owner == owner) requestStop(e);
  }
}

void RoutineScheduler::stopAll() {
  Scope scope(*this);
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.state == Entry::State::Alive) requestStop(e);
  }
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
  const Entry* e = find(handle.id);
  return e && e->state == Entry::State::Alive;
}

std::size_t RoutineScheduler::count(OwnerKey owner) const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [owner](const auto& e) {
    return e->state == Entry::State::Alive && e->owner == owner;
  }));
}

RoutineScheduler::Entry* RoutineScheduler::find(std::uint64_t id) const {
  if (id == 0) return nullptr;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::unique_ptr<Entry>& e, std::uint64_t key) { return e->id < key; });
  return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

// Resumes the innermost frame until the chain waits on something or ends. Awaited children
// start here and finished ones hand control back to their parent, so a whole nested chain moves
// within one call.
void RoutineScheduler::run(Entry& e) {
  e.busy = true;
  for (;;) {
    const Routine::Handle h = e.chain.back().handle_;
    h.resume();
    detail::RoutinePromise& p = h.promise();
    if (h.done()) {
      std::exception_ptr error = std::exchange(p.error, nullptr);
      e.chain.pop_back();
      if (e.chain.empty()) {
        if (error) {
          log::error("Routine #", e.id, " (owner ", e.owner, ") ended by an exception: ", describe(error));
        }
        break;
      }
      e.chain.back().handle_.promise().childError = std::move(error);
    } else if (p.wait.kind == WaitKind::Child) {
      // Adopted before any stop check so the child's frame always has an owner.
      Routine child = std::move(p.wait.child);
      p.wait.kind = WaitKind::None;
      e.chain.push_back(std::move(child));
    } else {
      if (e.state == Entry::State::Alive) beginWait(e);
      break;
    }
    if (e.state != Entry::State::Alive) break;
  }
  e.busy = false;
  if (e.state != Entry::State::Alive || e.chain.empty()) destroy(e);
}

void RoutineScheduler::beginWait(Entry& e) {
  detail::PendingWait w = std::move(e.chain.back().handle_.promise().wait);
  e.chain.back().handle_.promise().wait.kind = WaitKind::None;
  e.kind = w.kind;
  e.sinceFrame = clock_->frame();
  e.predicate = nullptr;
  switch (w.kind) {
    case WaitKind::Seconds:
      e.deadline = clock_->time() + validSeconds(w.seconds, "WaitSeconds");
      break;
    case WaitKind::SecondsRealtime:
      e.deadline = clock_->unscaledTime() + validSeconds(w.seconds, "WaitSecondsRealtime");
      break;
    case WaitKind::Frames:
      if (w.frames < 0) log::warn("WaitFrames: negative count ", w.frames, ", waiting one frame instead");
      e.framesLeft = std::max(1, w.frames);
      break;
    case WaitKind::Until:
    case WaitKind::While:
      if (!w.predicate) {
        log::warn(w.kind == WaitKind::Until ? "WaitUntil" : "WaitWhile",
                  ": empty predicate, waiting one frame instead");
        e.kind = WaitKind::Frames;
        e.framesLeft = 1;
      }
      e.predicate = std::move(w.predicate);
      break;
    case WaitKind::None:
    case WaitKind::Child:
      // await_transform admits nothing else, so this is unreachable; one frame is the safe reading.
      e.kind = WaitKind::Frames;
      e.framesLeft = 1;
      break;
  }
}

bool RoutineScheduler::waitOver(Entry& e) {
  switch (e.kind) {
    case WaitKind::Seconds:
      return clock_->time() >= e.deadline - kWaitEpsilon;
    case WaitKind::SecondsRealtime:
      return clock_->unscaledTime() >= e.deadline - kWaitEpsilon;
    case WaitKind::Frames:
      return --e.framesLeft <= 0;
    case WaitKind::Until:
      return testPredicate(e);
    case WaitKind::While:
      return !testPredicate(e) && e.state == Entry::State::Alive;
    case WaitKind::None:
    case WaitKind::Child:
      break;
  }
  return true;
}

// The predicate lives in the entry and may stop its own routine, so the entry is busy while it
// runs and is torn down only after it returned.
bool RoutineScheduler::testPredicate(Entry& e) {
  bool result = false;
  e.busy = true;
  try {
    result = e.predicate();
  } catch (...) {
    log::error("Routine #", e.id, " (owner ", e.owner,
               ") ended by an exception in its wait predicate: ", describe(std::current_exception()));
    if (e.state == Entry::State::Alive) {
      e.state = Entry::State::Stopping;
      --live_;
    }
  }
  e.busy = false;
  if (e.state != Entry::State::Alive) {
    destroy(e);
    return false;
  }
  return result;
}

void RoutineScheduler::requestStop(Entry& e) {
  if (!e.busy) {
    destroy(e);
    return;
  }
  e.state = Entry::State::Stopping;
  --live_;
}

void RoutineScheduler::destroy(Entry& e) {
  if (e.state == Entry::State::Dead) return;
  if (e.state == Entry::State::Alive) --live_;
  // Dead before any destructor runs, so a local that stops or starts routines while being
  // destroyed sees this entry as gone.
  e.state = Entry::State::Dead;
  std::function<bool()> predicate = std::move(e.predicate);
  std::vector<Routine> chain = std::move(e.chain);
  predicate = nullptr;  // belongs to the innermost wait, so it goes before any frame
  while (!chain.empty()) chain.pop_back();
}

}  // namespace bv
