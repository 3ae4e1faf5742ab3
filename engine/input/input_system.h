#pragma once
// Routes queued pointer events once per frame: UI raycasters first (highest priority
// first), then the world raycasters. A full-screen blocker is simply a UI hit that
// does nothing, so nothing below it sees the pointer.
//
// Each pointer is claimed on press by the handler it lands on and stays with it until
// release; presses and releases that arrive in the same frame are delivered in order,
// so a quick tap is never lost. Hover (enter/exit) follows each pointer's position;
// a lifted finger leaves what it was over, the mouse stays where it is.

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/pointer.h"

namespace bv {

class InputSystem : public WorldSystem {
 public:
  explicit InputSystem(World& world);

  FramePhase phase() const override { return FramePhase::Input; }
  void step(World& world) override;

  void post(const PointerEvent& e) { queue_.push_back(e); }
  // A wheel turned by `notches` (y > 0 up) with the mouse at `screen`; routed after the
  // frame's pointer events to what a press there would land on.
  void postScroll(Vec2 screen, Vec2 notches) { scrolls_.push_back({screen, notches}); }
  // Sees each event just before it is routed, in the frame it takes effect (the recorder).
  void setRouteObserver(std::function<void(const PointerEvent&)> fn) { observer_ = std::move(fn); }
  // Forgets posted events not yet routed: live pointers while a replay drives the game.
  void dropQueued() { queue_.clear(); }
  void addUiRaycaster(PointerRaycaster* r);
  void addWorldRaycaster(PointerRaycaster* r);
  void removeRaycaster(PointerRaycaster* r);

  // What a press at the screen point would land on now (nullptr: nothing takes it).
  PointerHandler* hitAt(Vec2 screen) { return hitTest(screen, world_.camera().screenToWorld(screen)); }

  int touchCount() const { return static_cast<int>(down_.size()); }
  bool isDown(int pointerId) const { return down_.count(pointerId) != 0; }
  // Screen distance a press must travel before it counts as a drag.
  void setDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // Drops every claim and hover without calling handlers (scene teardown).
  void reset();

 private:
  struct Held {
    PointerHandler* handler = nullptr;
    std::weak_ptr<const void> token;
    bool alive() const { return handler && !token.expired(); }
    PointerHandler* get() const { return alive() ? handler : nullptr; }
  };
  struct PointerState {
    Held claim;
    Held hover;
    Vec2 pressScreen{};
    Vec2 last{};
    bool dragging = false;
  };

  void route(const PointerEvent& e);
  PointerHandler* hitTest(Vec2 screen, Vec2 world);
  void updateHover(PointerState& s, PointerHandler* hit, const PointerInfo& info);

  World& world_;
  std::deque<PointerEvent> queue_;
  struct Scroll {
    Vec2 screen, notches;
  };
  std::deque<Scroll> scrolls_;
  std::function<void(const PointerEvent&)> observer_;
  std::vector<PointerRaycaster*> ui_;
  std::vector<PointerRaycaster*> world_casters_;
  std::unordered_map<int, PointerState> pointers_;
  std::unordered_map<int, bool> down_;
  float dragThreshold_ = 12.0f;
};

}  // namespace bv
