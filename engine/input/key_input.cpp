#include "engine/input/key_input.h"

#include <algorithm>

#include "engine/input/input_activity.h"

namespace bv {
namespace {

constexpr struct {
  Key key;
  const char* name;
} kNames[] = {{Key::Escape, "escape"},
              {Key::Enter, "enter"},
              {Key::F11, "f11"},
              {Key::Up, "up"},
              {Key::Down, "down"},
              {Key::Left, "left"},
              {Key::Right, "right"},
              {Key::Tab, "tab"},
              {Key::Space, "space"},
              {Key::U, "u"},
              {Key::H, "h"},
              {Key::S, "s"},
              {Key::P, "p"}};

}  // namespace

const char* keyName(Key key) {
  for (const auto& n : kNames)
    if (n.key == key) return n.name;
  return "unknown";
}

std::optional<Key> keyFromName(std::string_view name) {
  for (const auto& n : kNames)
    if (name == n.name) return n.key;
  return std::nullopt;
}

int KeyInput::addHandler(int priority, Handler fn, std::weak_ptr<const void> owner) {
  const std::weak_ptr<const void> none;
  const bool owned = owner.owner_before(none) || none.owner_before(owner);
  handlers_.push_back({nextId_, priority, std::move(fn), std::move(owner), owned});
  return nextId_++;
}

void KeyInput::removeHandler(int id) {
  std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

bool KeyInput::dispatch(const KeyEvent& e) {
  std::erase_if(handlers_, [](const Entry& h) { return h.owned && h.owner.expired(); });
  // A copy: handlers may add or remove handlers (a popup opening or closing).
  std::vector<Entry> order = handlers_;
  std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
    return a.priority != b.priority ? a.priority > b.priority : a.id > b.id;
  });
  for (const Entry& h : order) {
    if (h.owned && h.owner.expired()) continue;
    const bool stillThere =
        std::any_of(handlers_.begin(), handlers_.end(), [&](const Entry& x) { return x.id == h.id; });
    if (stillThere && h.fn && h.fn(e)) return true;
  }
  return false;
}

void KeyInput::step(World& world) {
  std::deque<KeyEvent> now;
  now.swap(queue_);
  if (auto* activity = world.findSystem<InputActivity>(); activity && !now.empty()) activity->note();
  for (const KeyEvent& e : now) {
    if (observer_) observer_(e);
    dispatch(e);
  }
}

}  // namespace bv
