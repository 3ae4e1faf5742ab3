#pragma once
// Routines: timed game rules ("wait 0.1 s, then enable the tap area") written as C++20
// coroutines that return Routine and are driven by a RoutineScheduler once per frame.
//
//   Routine blink(Sprite& s) {
//     co_await WaitSeconds{0.3};
//     s.hide();
//     co_await WaitUntil{[&] { return s.faded(); }};
//     co_await fadeIn(s);  // nested: continues in the step fadeIn ends in
//   }
//
// Frames. Calling a routine function only creates its frame, suspended before the body; the
// Routine value owns it, so one that is never started is destroyed unrun. start() moves it into
// the scheduler, which keeps one entry per started routine holding the chain of frames from the
// started routine down to the innermost awaited child. Only the scheduler resumes frames, and it
// destroys them: when the routine ends, when it is stopped (innermost first, so a child's locals
// go before its parent's), and in its destructor. A stop that lands while the entry is busy
// (being resumed, or its WaitUntil/WaitWhile predicate running) only marks the entry: it ends at
// its next suspension point and the frames are destroyed right after the resume or predicate
// returns, never under running code. An exception escaping a child is rethrown at the parent's
// co_await; one escaping the started routine, or thrown by its wait predicate, ends that routine
// alone, with one log line.
//
// Ordering. step() visits entries in start order and resumes each whose wait is over, running
// it up to its next wait. An awaited child starts at once, inside the parent's co_await, and the
// parent resumes in the same step as the child ends. A routine started inside step() (by another
// routine) joins the end of the order.
//
// Timing. Every wait is stamped with clock.frame() when it begins (inside start() the scheduler
// reads the clock it was built with) and is first checked in the step of a later frame, so
// nothing resumes in the frame it suspended in; start() runs the body to its first wait at once.
// WaitSeconds{s} begun at scaled time T is over at the first checking step with time() >= T + s -
// kWaitEpsilon (unscaled time for WaitSecondsRealtime); WaitFrames{n} on the n-th checking step;
// WaitUntil/WaitWhile evaluate their predicate once per checking step. Only these waits and other Routines
// can be awaited, so every suspension tells the scheduler what it waits for.
//
// Compiler note (g++ 12): a lambda with by-value captures that need destroying, written inside a
// co_await expression (also as an argument of an awaited child), is destroyed twice. Capture by
// reference or name the lambda on its own line first; WaitUntil/WaitWhile refuse the bad form.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace bv {

// Frame times are sums of doubles; 18 steps of 1/60 land a hair below 0.3. The tolerance keeps
// such a wait from slipping a whole frame, and is far below any frame time.
inline constexpr double kWaitEpsilon = 1e-6;

// Scaled game time: stands still while the time scale is 0.
struct WaitSeconds {
  double seconds = 0;
};
// Real time, for UI that must keep moving while the game is paused.
struct WaitSecondsRealtime {
  double seconds = 0;
};
// n <= 0 waits one frame, like NextFrame: a routine never resumes in the frame it waited in.
struct WaitFrames {
  int frames = 1;
};
struct NextFrame {};

namespace detail {
// g++ 12 destroys a temporary closure twice when it has by-value captures that need
// destruction (a std::string, a shared_ptr) and is built inside a co_await expression; it also
// does so for a std::function member brace-initialised there. Predicates are therefore taken by
// constructor, and rvalues that would need destroying are refused at compile time.
template <class F>
inline constexpr bool kSafeInCoAwait =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
}  // namespace detail

// Resumes at the first checking step where the predicate holds.
class WaitUntil {
 public:
  // Not a copy or move: the requires clause takes callables only.
  template <class F>
  requires std::is_invocable_r_v<bool, F&>
  explicit WaitUntil(F&& check)  // NOLINT(bugprone-forwarding-reference-overload)
      : predicate(std::forward<F>(check)) {
    static_assert(detail::kSafeInCoAwait<F>,
                  "capture by reference in a WaitUntil predicate, or name the lambda and pass it");
  }
  std::function<bool()> predicate;
};

// Resumes at the first checking step where the predicate no longer holds.
class WaitWhile {
 public:
  // Not a copy or move: the requires clause takes callables only.
  template <class F>
  requires std::is_invocable_r_v<bool, F&>
  explicit WaitWhile(F&& check)  // NOLINT(bugprone-forwarding-reference-overload)
      : predicate(std::forward<F>(check)) {
    static_assert(detail::kSafeInCoAwait<F>,
                  "capture by reference in a WaitWhile predicate, or name the lambda and pass it");
  }
  std::function<bool()> predicate;
};

namespace detail {
class RoutinePromise;
}

class [[nodiscard]] Routine {
 public:
  using promise_type = detail::RoutinePromise;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // False for a moved-from or default Routine, which start() and co_await treat as finished.
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  friend class detail::RoutinePromise;
  friend class RoutineScheduler;
  using Handle = std::coroutine_handle<detail::RoutinePromise>;

  explicit Routine(Handle h) : handle_(h) {}
  void reset() noexcept;
  Handle handle_;
};

namespace detail {

enum class WaitKind : std::uint8_t { None, Seconds, SecondsRealtime, Frames, Until, While, Child };

// What a suspended body waits for, as written by await_transform; the scheduler takes it over
// right after the suspension.
struct PendingWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  int frames = 0;
  std::function<bool()> predicate;
  Routine child;
};

class ChildAwaiter {
 public:
  ChildAwaiter(RoutinePromise* parent, bool ready) : parent_(parent), ready_(ready) {}
  bool await_ready() const noexcept { return ready_; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const;  // rethrows what escaped the child

 private:
  RoutinePromise* parent_;
  bool ready_;
};

template <class>
inline constexpr bool kNotAWait = false;

class RoutinePromise {
 public:
  Routine get_return_object() noexcept {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
  }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  std::suspend_always final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  std::suspend_always await_transform(WaitSeconds w) { return set(WaitKind::Seconds, w.seconds); }
  std::suspend_always await_transform(WaitSecondsRealtime w) {
    return set(WaitKind::SecondsRealtime, w.seconds);
  }
  std::suspend_always await_transform(WaitFrames w) { return set(WaitKind::Frames, 0, w.frames); }
  std::suspend_always await_transform(NextFrame) { return set(WaitKind::Frames, 0, 1); }
  std::suspend_always await_transform(WaitUntil w) {
    return set(WaitKind::Until, 0, 0, std::move(w.predicate));
  }
  std::suspend_always await_transform(WaitWhile w) {
    return set(WaitKind::While, 0, 0, std::move(w.predicate));
  }
  ChildAwaiter await_transform(Routine&& child);

  template <class T>
  std::suspend_always await_transform(T&&) {
    static_assert(kNotAWait<T>,
                  "a Routine awaits only WaitSeconds, WaitSecondsRealtime, WaitFrames, NextFrame, "
                  "WaitUntil, WaitWhile or another Routine by value (co_await child() or "
                  "co_await std::move(r))");
    return {};
  }

  PendingWait wait;
  std::exception_ptr error;       // escaped this body
  std::exception_ptr childError;  // escaped an awaited child; rethrown at the co_await

 private:
  std::suspend_always set(WaitKind kind, double seconds, int frames = 0,
                          std::function<bool()> predicate = {}) {
    wait.kind = kind;
    wait.seconds = seconds;
    wait.frames = frames;
    wait.predicate = std::move(predicate);
    return {};
  }
};

}  // namespace detail
}  // namespace bv
