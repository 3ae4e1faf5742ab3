#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/input/input_activity.h"

namespace bv {

void InputSystem::addUiRaycaster(PointerRaycaster* r) {
  if (std::find(ui_.begin(), ui_.end(), r) == ui_.end()) ui_.push_back(r);
}

void InputSystem::addWorldRaycaster(PointerRaycaster* r) {
  if (std::find(world_casters_.begin(), world_casters_.end(), r) == world_casters_.end())
    world_casters_.push_back(r);
}

void InputSystem::removeRaycaster(PointerRaycaster* r) {
  std::erase(ui_, r);
  std::erase(world_casters_, r);
}

void InputSystem::reset() {
  pointers_.clear();
  down_.clear();
  queue_.clear();
  scrolls_.clear();
}

InputSystem::InputSystem(World& world) : world_(world) { world.system<InputActivity>(); }

void InputSystem::step(World&) {
  // Handlers may post events (tests, synthetic taps); those wait for the next frame.
  std::deque<PointerEvent> now;
  now.swap(queue_);
  if (!now.empty() || !scrolls_.empty()) world_.system<InputActivity>().note();
  for (const auto& e : now) {
    if (observer_) observer_(e);
    route(e);
  }
  std::deque<Scroll> scrolls;
  scrolls.swap(scrolls_);
  for (const Scroll& s : scrolls) {
    PointerInfo info;
    info.screen = info.pressScreen = s.screen;
    info.world = world_.camera().screenToWorld(s.screen);
    info.delta = s.notches;
    if (PointerHandler* h = hitTest(s.screen, info.world)) h->OnScroll(info);
  }
}

PointerHandler* InputSystem::hitTest(Vec2 screen, Vec2 world) {
  // Stable sort keeps registration order among equal priorities.
  std::vector<PointerRaycaster*> ui = ui_;
  std::stable_sort(ui.begin(), ui.end(),
                   [](auto* a, auto* b) { return a->raycastPriority() > b->raycastPriority(); });
  for (auto* r : ui)
    if (auto* h = r->raycast(screen, world)) return h;
  for (auto* r : world_casters_)
    if (auto* h = r->raycast(screen, world)) return h;
  return nullptr;
}

void InputSystem::updateHover(PointerState& s, PointerHandler* hit, const PointerInfo& info) {
  PointerHandler* old = s.hover.get();
  if (old == hit) return;
  s.hover = hit ? Held{hit, hit->handlerToken()} : Held{};
  if (old) old->OnPointerExit(info);
  if (hit && s.hover.alive()) hit->OnPointerEnter(info);
}

void InputSystem::route(const PointerEvent& e) {
  PointerState& s = pointers_[e.pointerId];
  PointerInfo info;
  info.pointerId = e.pointerId;
  info.screen = e.screen;
  info.world = world_.camera().screenToWorld(e.screen);
  info.delta = e.screen - s.last;
  info.pressScreen = s.pressScreen;
  s.last = e.screen;

  switch (e.phase) {
    case PointerPhase::Down: {
      down_[e.pointerId] = true;
      s.pressScreen = info.pressScreen = e.screen;
      s.dragging = false;
      PointerHandler* hit = hitTest(e.screen, info.world);
      updateHover(s, hit, info);
      s.claim = hit ? Held{hit, hit->handlerToken()} : Held{};
      if (auto* h = s.claim.get()) h->OnPointerDown(info);
      break;
    }
    case PointerPhase::Move: {
      updateHover(s, hitTest(e.screen, info.world), info);
      PointerHandler* h = s.claim.get();
      if (!h || !isDown(e.pointerId)) break;
      if (!s.dragging && (e.screen - s.pressScreen).length() >= dragThreshold_) {
        s.dragging = true;
        h->OnBeginDrag(info);
      }
      if (s.dragging && s.claim.alive()) h->OnDrag(info);
      break;
    }
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      down_.erase(e.pointerId);
      Held claim = s.claim;
      s.claim = {};
      PointerHandler* hit = hitTest(e.screen, info.world);
      if (PointerHandler* h = claim.get()) {
        if (s.dragging) h->OnEndDrag(info);
        if (claim.alive()) h->OnPointerUp(info);
        if (claim.alive() && e.phase == PointerPhase::Up && hit == h) h->OnPointerClick(info);
      }
      s.dragging = false;
      if (e.touch)
        updateHover(s, nullptr, info);
      else
        updateHover(s, hit, info);
      break;
    }
  }
}

}  // namespace bv
