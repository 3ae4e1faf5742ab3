#pragma once
// Pointer events (mouse and touch) and the receiving side of pointer routing.
// Screen coordinates are window pixels, origin top-left, y down.

#include <cstdint>
#include <memory>

#include "engine/base/math.h"

namespace bv {

enum class PointerPhase : uint8_t { Down, Move, Up, Cancel };

struct PointerEvent {
  int pointerId = 0;  // 0 is the mouse or the first finger
  PointerPhase phase = PointerPhase::Down;
  Vec2 screen{};
  bool touch = false;
};

struct PointerInfo {
  int pointerId = 0;
  Vec2 screen{};
  Vec2 world{};
  Vec2 pressScreen{};  // where the press that owns this pointer began
  Vec2 delta{};        // screen movement since the previous event of this pointer
};

// Implemented by whatever can receive a pointer: UI elements, world tap areas, blockers.
// A press is claimed by the handler it lands on; that handler then receives the
// drags and the release of that pointer wherever they happen.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerInfo&) {}
  virtual void OnPointerUp(const PointerInfo&) {}     // release of a press claimed here, wherever it is
  virtual void OnPointerClick(const PointerInfo&) {}  // that release happened over this handler
  virtual void OnPointerEnter(const PointerInfo&) {}
  virtual void OnPointerExit(const PointerInfo&) {}
  virtual void OnBeginDrag(const PointerInfo&) {}
  virtual void OnDrag(const PointerInfo&) {}
  virtual void OnEndDrag(const PointerInfo&) {}
  // A mouse wheel turned over this handler: `delta` holds the notches (y > 0 away from
  // the player, that is "up"); a handler that does not scroll passes it to its list.
  virtual void OnScroll(const PointerInfo&) {}
  // Lets the router notice that the handler died between two events.
  virtual std::weak_ptr<const void> handlerToken() const = 0;
};

// A source of hits: the UI canvases (asked first, highest priority first) and the
// world's tap areas (asked when no UI layer took the point).
class PointerRaycaster {
 public:
  virtual ~PointerRaycaster() = default;
  virtual int raycastPriority() const { return 0; }
  // The topmost handler at the point, or nullptr.
  virtual PointerHandler* raycast(Vec2 screen, Vec2 world) = 0;
};

}  // namespace bv
