#pragma once
// Keys, routed like pointers but without a position: each key event goes to the handlers
// from the highest priority down until one takes it (returns true); among equal
// priorities the one added last is asked first, so a screen opened on top of another
// answers before it. A handler whose owner has expired is skipped and dropped.
//
// Events queue and are delivered in the input phase of the next frame, in order, so
// headless runs script them exactly like taps. Only the keys the game gives meaning to
// are named; the window maps its own key codes onto them.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/world.h"

namespace bv {

enum class Key : uint8_t { Unknown, Escape, Enter, F11, Up, Down, Left, Right, Tab, Space, U, H, S, P };

// The screen direction of an arrow key (y up); nothing for any other key.
inline std::optional<Vec2> arrowDirection(Key k) {
  switch (k) {
    case Key::Left:
      return Vec2{-1, 0};
    case Key::Right:
      return Vec2{1, 0};
    case Key::Up:
      return Vec2{0, 1};
    case Key::Down:
      return Vec2{0, -1};
    default:
      return std::nullopt;
  }
}

struct KeyEvent {
  Key key = Key::Unknown;
  bool down = true;     // false: released
  bool repeat = false;  // held down: the system's auto-repeat
};

const char* keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

class KeyInput : public WorldSystem {
 public:
  using Handler = std::function<bool(const KeyEvent&)>;

  explicit KeyInput(World&) {}

  FramePhase phase() const override { return FramePhase::Input; }
  void step(World& world) override;

  void post(const KeyEvent& e) { queue_.push_back(e); }
  // A key pressed and released within one frame.
  void tap(Key key) {
    post({key, true, false});
    post({key, false, false});
  }
  // Returns an id for removeHandler. `owner` empty: the handler lives until removed.
  int addHandler(int priority, Handler fn, std::weak_ptr<const void> owner = {});
  void removeHandler(int id);
  void clear() { queue_.clear(); }
  // Sees every event as it is delivered, taken or not (the input recorder).
  void setObserver(std::function<void(const KeyEvent&)> fn) { observer_ = std::move(fn); }

 private:
  struct Entry {
    int id, priority;
    Handler fn;
    std::weak_ptr<const void> owner;
    bool owned;
  };
  bool dispatch(const KeyEvent& e);

  std::deque<KeyEvent> queue_;
  std::function<void(const KeyEvent&)> observer_;
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

}  // namespace bv
