#pragma once
// A list of handlers fired together (Button::onClick, Toggle::onValueChanged). Pointer
// events are delivered outside the world's guarded calls, so a throwing handler is logged
// here and the rest still run: nothing escapes into the frame.

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace bv::ui {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for remove().
  int add(Handler h) {
    if (!h) return 0;
    handlers_.emplace_back(++nextId_, std::move(h));
    return nextId_;
  }
  void remove(int id) {
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  void clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }

  void invoke(Args... args) const {
    // A copy: handlers may add or remove handlers (or destroy the owner) while we run.
    const auto now = handlers_;
    for (const auto& [id, h] : now) {
      try {
        h(args...);
      } catch (const std::exception& e) {
        log::error("UI event handler threw: ", e.what());
      } catch (...) {
        log::error("UI event handler threw");
      }
    }
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 0;
};

}  // namespace bv::ui
