#pragma once
// A list of handlers raised synchronously. Handlers added or removed while the event is
// being raised take effect from the next raise; a removed handler is never called again.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace bv {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = int;

  Id add(Handler h) {
    handlers_.push_back({next_, std::make_shared<Handler>(std::move(h))});
    return next_++;
  }
  void remove(Id id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void clear() { handlers_.clear(); }
  bool hasSubscribers() const { return !handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

  void operator()(Args... args) const { raise(args...); }
  void raise(Args... args) const {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (!contains(e.id)) continue;  // removed by an earlier handler of this raise
      (*e.fn)(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Handler> fn;
  };
  bool contains(Id id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; });
  }
  std::vector<Entry> handlers_;
  Id next_ = 1;
};

}  // namespace bv
