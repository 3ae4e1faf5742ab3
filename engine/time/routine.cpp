#include "engine/time/routine.h"

#include "engine/base/log.h"

namespace bv {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    reset();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

void Routine::reset() noexcept {
  if (handle_) std::exchange(handle_, {}).destroy();
}

namespace detail {

ChildAwaiter RoutinePromise::await_transform(Routine&& child) {
  if (!child.valid()) {
    log::warn("Routine: awaited an empty routine (moved-from?); continuing at once");
    return ChildAwaiter(this, true);
  }
  wait.kind = WaitKind::Child;
  wait.predicate = nullptr;
  wait.child = std::move(child);
  return ChildAwaiter(this, false);
}

void ChildAwaiter::await_resume() const {
  if (parent_->childError) std::rethrow_exception(std::exchange(parent_->childError, nullptr));
}

}  // namespace detail
}  // namespace bv
