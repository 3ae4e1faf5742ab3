#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/physics/narrow_phase.h"

namespace bv {
namespace {

constexpr float kDefaultEpsilon = 1e-3f;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool finite(const Affine& m) {
  for (const float f : {m.a, m.b, m.c, m.d, m.tx, m.ty, m.sz, m.tz})
    if (!std::isfinite(f)) return false;
  return true;
}

// Depth does not move an area, so a transform that only changed depth is not a change.
bool samePlacement(const Affine& p, const Affine& q) {
  return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

const char* shapeProblem(const AreaShape& s) {
  if (!finite(s.offset)) return "non-finite offset";
  if (s.type == ShapeType::Box) {
    if (!finite(s.size)) return "non-finite box size";
    if (!(s.size.x > 0 && s.size.y > 0)) return "box size must be positive";
  } else {
    if (!std::isfinite(s.radius)) return "non-finite radius";
    if (!(s.radius > 0)) return "radius must be positive";
  }
  return nullptr;
}

void insertSorted(std::vector<AreaId>& list, AreaId id) {
  const auto it = std::lower_bound(list.begin(), list.end(), id);
  if (it == list.end() || *it != id) list.insert(it, id);
}

void eraseSorted(std::vector<AreaId>& list, AreaId id) {
  const auto it = std::lower_bound(list.begin(), list.end(), id);
  if (it != list.end() && *it == id) list.erase(it);
}

// Shapes that overlap by the narrow phase reach more than epsilon into each other along x and y too
// (the overlap of projections on any axis is at least the penetration depth), so the grid may file
// bounds shrunk by a quarter epsilon. Resting tiles whose edges lie on cell lines then stay out of
// the next row of cells, and neighbours that only touch stop being candidates. Skipped where float
// precision at the area's coordinates could eat the margin.
Aabb gridBounds(const Aabb& b, float epsilon) {
  const float far = std::max({std::abs(b.min.x), std::abs(b.min.y), std::abs(b.max.x), std::abs(b.max.y)});
  const float margin = 0.25f * epsilon;
  if (!(far * 4 * std::numeric_limits<float>::epsilon() < margin)) return b;
  const float sx = std::min(margin, 0.25f * (b.max.x - b.min.x));
  const float sy = std::min(margin, 0.25f * (b.max.y - b.min.y));
  return {{b.min.x + sx, b.min.y + sy}, {b.max.x - sx, b.max.y - sy}};
}

bool eventOrder(const OverlapEvent& p, const OverlapEvent& q) { return p.a != q.a ? p.a < q.a : p.b < q.b; }

}  // namespace

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : settings_(settings) {
  if (!std::isfinite(settings_.touchEpsilon) || settings_.touchEpsilon < 0) {
    log::warn("physics: touch epsilon ", settings_.touchEpsilon,
              " is not a finite non-negative value, using ", kDefaultEpsilon);
    settings_.touchEpsilon = kDefaultEpsilon;
  }
  if (!std::isfinite(settings_.cellSize) || settings_.cellSize < 0) {
    log::warn("physics: cell size ", settings_.cellSize, " is not valid, choosing it from the areas");
    settings_.cellSize = 0;
  }
  triggers_ = UniformGrid(settings_.cellSize);
  taps_ = UniformGrid(settings_.cellSize);
}

PhysicsWorld::Area* PhysicsWorld::find(AreaId id) {
  return const_cast<Area*>(static_cast<const PhysicsWorld*>(this)->find(id));
}

const PhysicsWorld::Area* PhysicsWorld::find(AreaId id) const {
  if (!id || id.slot() >= areas_.size()) return nullptr;
  const Area& a = areas_[id.slot()];
  return a.id == id ? &a : nullptr;
}

PhysicsWorld::Area* PhysicsWorld::findOrLog(AreaId id, const char* op) {
  Area* a = find(id);
  if (!a) log::warn("physics: ", op, ": unknown area ", id);
  return a;
}

AreaId PhysicsWorld::add(const AreaDesc& desc) {
  if (nextSerial_ == 0) {
    log::error("physics: add: area ids exhausted");
    return {};
  }
  std::uint32_t slot;
  if (freeSlots_.empty()) {
    slot = static_cast<std::uint32_t>(areas_.size());
    areas_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Area& a = areas_[slot];
  a.id = AreaId{(std::uint64_t{nextSerial_++} << 32) | slot};
  a.kind = desc.kind;
  a.shape = desc.shape;
  a.transformOk = finite(desc.transform);
  a.transform = a.transformOk ? desc.transform : Affine{};  // never hand a NaN back through get()
  a.tag = tags_.intern(desc.tag);
  a.user = desc.user;
  a.enabled = desc.enabled;
  a.active = false;
  a.dirty = false;
  a.overlaps.clear();
  const char* problem = shapeProblem(desc.shape);
  a.shapeOk = problem == nullptr;
  if (problem == nullptr && !a.transformOk) problem = "non-finite transform";
  if (a.shapeOk && a.transformOk && !makeWorldShape(a.shape, a.transform)) {
    a.transformOk = false;
    problem = "transform overflows the shape";
  }
  if (problem != nullptr) log::warn("physics: add: area ", a.id, " stays inactive: ", problem);
  ++live_;
  refresh(a);
  return a.id;
}

bool PhysicsWorld::remove(AreaId id) {
  Area* a = findOrLog(id, "remove");
  if (!a) return false;
  for (const AreaId partnerId : a->overlaps) {
    Area& partner = areas_[partnerId.slot()];
    eraseSorted(partner.overlaps, a->id);
    pendingEnds_.push_back(a->id < partner.id ? eventFor(*a, partner, false) : eventFor(partner, *a, false));
  }
  if (useGrid()) {
    if (a->kind == AreaKind::Trigger && a->active) triggers_.remove(id.slot());
    if (a->kind == AreaKind::Tap && taps_.contains(id.slot())) taps_.remove(id.slot());
  }
  a->tapStale = false;
  a->id = {};
  a->overlaps.clear();
  a->active = false;
  a->dirty = false;
  a->user = nullptr;
  freeSlots_.push_back(id.slot());
  --live_;
  return true;
}

bool PhysicsWorld::setTransform(AreaId id, const Affine& transform) {
  Area* a = findOrLog(id, "setTransform");
  if (!a) return false;
  if (!finite(transform)) {
    log::warn("physics: setTransform: non-finite transform for area ", id, ", keeping the previous one");
    return false;
  }
  const bool moved = !a->transformOk || !samePlacement(a->transform, transform);
  const Affine previous = a->transform;
  a->transform = transform;  // depth is kept even when the placement did not change
  if (!moved) return true;
  std::optional<WorldShape> resolved;
  if (a->shapeOk) {
    resolved = makeWorldShape(a->shape, transform);
    if (!resolved) {
      log::warn("physics: setTransform: transform overflows area ", id, ", keeping the previous one");
      a->transform = previous;
      return false;
    }
  }
  a->transformOk = true;
  refresh(*a, resolved ? &*resolved : nullptr);
  return true;
}

bool PhysicsWorld::setShape(AreaId id, const AreaShape& shape) {
  Area* a = findOrLog(id, "setShape");
  if (!a) return false;
  if (const char* problem = shapeProblem(shape)) {
    log::warn("physics: setShape: ", problem, " for area ", id, ", keeping the previous shape");
    return false;
  }
  if (a->shapeOk && shape == a->shape) return true;
  std::optional<WorldShape> resolved;
  if (a->transformOk) {
    resolved = makeWorldShape(shape, a->transform);
    if (!resolved) {
      log::warn("physics: setShape: shape overflows under the transform of area ", id,
                ", keeping the previous one");
      return false;
    }
  }
  a->shape = shape;
  a->shapeOk = true;
  refresh(*a, resolved ? &*resolved : nullptr);
  return true;
}

bool PhysicsWorld::setEnabled(AreaId id, bool enabled) {
  Area* a = findOrLog(id, "setEnabled");
  if (!a) return false;
  if (a->enabled == enabled) return true;
  a->enabled = enabled;
  refresh(*a);
  return true;
}

bool PhysicsWorld::setTag(AreaId id, std::string_view tag) {
  Area* a = findOrLog(id, "setTag");
  if (!a) return false;
  a->tag = tags_.intern(tag);
  return true;
}

std::optional<AreaInfo> PhysicsWorld::get(AreaId id) const {
  const Area* a = find(id);
  if (!a) {
    log::warn("physics: get: unknown area ", id);
    return std::nullopt;
  }
  return AreaInfo{a->id, a->kind, a->shape, a->transform, a->tag, a->user, a->enabled, a->active, a->bounds};
}

std::span<const AreaId> PhysicsWorld::overlapsOf(AreaId id) const {
  const Area* a = find(id);
  if (!a) {
    log::warn("physics: overlapsOf: unknown area ", id);
    return {};
  }
  return a->overlaps;
}

void PhysicsWorld::refresh(Area& a, const WorldShape* resolved) {
  const bool wasActive = a.active;
  std::optional<WorldShape> shape;
  if (a.enabled && a.shapeOk && a.transformOk)
    shape = resolved ? *resolved : makeWorldShape(a.shape, a.transform);
  a.active = shape.has_value();
  if (a.active) {
    a.world = *shape;
    a.bounds = bounds(a.world);
  }
  if (useGrid() && a.kind == AreaKind::Tap) {
    // Tap areas are filed when a point query next needs them: a board flying in moves
    // every tile every frame, and taps come far more seldom than frames.
    if (!a.tapStale) {
      a.tapStale = true;
      staleTaps_.push_back(a.id);
    }
  } else if (useGrid()) {
    UniformGrid& grid = triggers_;
    if (a.active) {
      const Aabb filed =
          a.kind == AreaKind::Trigger ? gridBounds(a.bounds, settings_.touchEpsilon) : a.bounds;
      if (wasActive) {
        grid.update(a.id.slot(), filed);
      } else {
        grid.insert(a.id.slot(), filed);
      }
    } else if (wasActive) {
      grid.remove(a.id.slot());
    }
  }
  if (a.kind == AreaKind::Trigger && (a.active || wasActive)) markDirty(a);
}

void PhysicsWorld::fileStaleTaps() const {
  for (const AreaId id : staleTaps_) {
    const Area* a = find(id);
    if (!a || !a->tapStale) continue;  // removed since
    a->tapStale = false;
    const std::uint32_t slot = id.slot();
    if (a->active) {
      if (taps_.contains(slot))
        taps_.update(slot, a->bounds);
      else
        taps_.insert(slot, a->bounds);
    } else if (taps_.contains(slot)) {
      taps_.remove(slot);
    }
  }
  staleTaps_.clear();
}

void PhysicsWorld::markDirty(Area& a) {
  if (a.dirty) return;
  a.dirty = true;
  dirty_.push_back(a.id);
}

bool PhysicsWorld::touching(const Area& p, const Area& q) const {
  return aabbTouch(p.bounds, q.bounds) && overlaps(p.world, q.world, settings_.touchEpsilon);
}

OverlapEvent PhysicsWorld::eventFor(const Area& p, const Area& q, bool begin) const {
  return OverlapEvent{p.id, q.id, p.user, q.user, p.tag, q.tag, begin};
}

void PhysicsWorld::step() {
  if (++step_ == 0) {  // wrapped: stale stamps could pass for this step's
    for (Area& a : areas_) a.processedStep = a.dirtyStep = 0;
    step_ = 1;
  }
  events_.clear();
  if (useGrid()) {
    collectDirtyPairs();
  } else {
    collectAllPairs();
    emitDifferences();
  }
  if (!pendingEnds_.empty()) {
    events_.insert(events_.end(), pendingEnds_.begin(), pendingEnds_.end());
    pendingEnds_.clear();
    std::sort(events_.begin(), events_.end(), eventOrder);
  }
}

// Over the complexity limit while the broad phase is being reworked for the fly-in grid;
// it is split up with that rework.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void PhysicsWorld::collectDirtyPairs() {
  dirtySlots_.clear();
  for (const AreaId id : dirty_) {
    Area* a = find(id);  // removed since it was marked: its ends are already queued
    if (!a || !a->dirty) continue;
    a->dirty = false;
    a->dirtyStep = step_;
    a->next.clear();
    dirtySlots_.push_back(id.slot());
  }
  dirty_.clear();
  // New partners of every dirty trigger, each pair tested once and entered into both lists.
  if (dirtySlots_.size() * 4 >= triggers_.size()) {
    // Most of the board moves (the fly-in): one sweep over the cells beats a query per trigger.
    dirtyMask_.assign(areas_.size(), 0);
    for (const std::uint32_t slot : dirtySlots_) dirtyMask_[slot] = 1;
    for (const auto& [ps, qs] : triggers_.touchingPairs(dirtyMask_)) {
      Area& p = areas_[ps];
      Area& q = areas_[qs];
      if (p.id < q.id ? !touching(p, q) : !touching(q, p)) continue;
      if (p.dirtyStep == step_) p.next.push_back(q.id);
      if (q.dirtyStep == step_) q.next.push_back(p.id);
    }
  } else {
    for (const std::uint32_t slot : dirtySlots_) {
      Area& d = areas_[slot];
      if (d.active) {
        for (const std::uint32_t q : triggers_.neighbours(slot)) {
          Area& p = areas_[q];
          if (p.processedStep == step_) continue;  // tested from p's side
          if (d.id < p.id ? touching(d, p) : touching(p, d)) {
            d.next.push_back(p.id);
            if (p.dirtyStep == step_) p.next.push_back(d.id);
          }
        }
      }
      d.processedStep = step_;
    }
  }
  // Old against new partners, per dirty trigger; a pair of two dirty ones is reported by its lower id.
  for (const std::uint32_t slot : dirtySlots_) {
    Area& d = areas_[slot];
    std::sort(d.next.begin(), d.next.end());
    auto report = [&](AreaId partnerId, bool begin) {
      const Area& p = areas_[partnerId.slot()];
      if (p.dirtyStep == step_ && p.id < d.id) return;
      events_.push_back(d.id < p.id ? eventFor(d, p, begin) : eventFor(p, d, begin));
    };
    std::size_t i = 0, j = 0;
    const std::vector<AreaId>& old = d.overlaps;
    while (i < old.size() || j < d.next.size()) {
      if (j == d.next.size() || (i < old.size() && old[i] < d.next[j])) {
        report(old[i++], false);
      } else if (i == old.size() || d.next[j] < old[i]) {
        report(d.next[j++], true);
      } else {
        ++i;
        ++j;
      }
    }
  }
  // Dirty triggers take their new lists whole; resting partners are patched from the events.
  for (const std::uint32_t slot : dirtySlots_) std::swap(areas_[slot].overlaps, areas_[slot].next);
  auto patch = [this](Area& resting, AreaId partner, bool begin) {
    if (resting.dirtyStep == step_) return;
    if (begin) {
      insertSorted(resting.overlaps, partner);
    } else {
      eraseSorted(resting.overlaps, partner);
    }
  };
  for (const OverlapEvent& e : events_) {
    patch(areas_[e.a.slot()], e.b, e.begin);
    patch(areas_[e.b.slot()], e.a, e.begin);
  }
  std::sort(events_.begin(), events_.end(), eventOrder);
}

void PhysicsWorld::collectAllPairs() {
  oldPairs_.clear();
  newPairs_.clear();
  for (const AreaId id : dirty_)
    if (Area* a = find(id)) a->dirty = false;
  dirty_.clear();
  dirtySlots_.clear();  // here: every active trigger
  for (std::uint32_t slot = 0; slot < areas_.size(); ++slot) {
    const Area& a = areas_[slot];
    if (!a.id || a.kind != AreaKind::Trigger) continue;
    for (const AreaId partner : a.overlaps)
      if (a.id < partner) oldPairs_.push_back({a.id, partner});
    if (a.active) dirtySlots_.push_back(slot);
  }
  for (std::size_t i = 0; i < dirtySlots_.size(); ++i) {
    for (std::size_t j = i + 1; j < dirtySlots_.size(); ++j) {
      const Area& p = areas_[dirtySlots_[i]];
      const Area& q = areas_[dirtySlots_[j]];
      const bool pFirst = p.id < q.id;
      if (pFirst ? touching(p, q) : touching(q, p))
        newPairs_.push_back(pFirst ? Pair{p.id, q.id} : Pair{q.id, p.id});
    }
  }
}

void PhysicsWorld::emitDifferences() {
  std::sort(oldPairs_.begin(), oldPairs_.end());
  std::sort(newPairs_.begin(), newPairs_.end());
  auto emit = [this](const Pair& pair, bool begin) {
    Area& p = areas_[pair.a.slot()];
    Area& q = areas_[pair.b.slot()];
    events_.push_back(eventFor(p, q, begin));
    if (begin) {
      insertSorted(p.overlaps, q.id);
      insertSorted(q.overlaps, p.id);
    } else {
      eraseSorted(p.overlaps, q.id);
      eraseSorted(q.overlaps, p.id);
    }
  };
  std::size_t i = 0, j = 0;
  while (i < oldPairs_.size() || j < newPairs_.size()) {
    if (j == newPairs_.size() || (i < oldPairs_.size() && oldPairs_[i] < newPairs_[j])) {
      emit(oldPairs_[i++], false);
    } else if (i == oldPairs_.size() || newPairs_[j] < oldPairs_[i]) {
      emit(newPairs_[j++], true);
    } else {
      ++i;
      ++j;
    }
  }
}

std::vector<AreaId> PhysicsWorld::queryPoint(Vec2 world, AreaFilter filter) const {
  std::vector<AreaId> out;
  queryPoint(world, filter, out);
  return out;
}

void PhysicsWorld::queryPoint(Vec2 world, AreaFilter filter, std::vector<AreaId>& out) const {
  out.clear();
  if (!finite(world)) {
    log::warn("physics: queryPoint: non-finite point (", world.x, ", ", world.y, ")");
    return;
  }
  const bool wantTriggers = filter != AreaFilter::Taps, wantTaps = filter != AreaFilter::Triggers;
  auto test = [&](const Area& a) {
    if (a.active && bv::contains(a.world, world)) out.push_back(a.id);
  };
  if (useGrid()) {
    if (wantTaps) fileStaleTaps();
    // Triggers are filed with shrunk bounds (see gridBounds), and an inclusive containment test can
    // accept a point an ulp outside the computed bounds: widen the point by more than both.
    const float reach = std::max(std::abs(world.x), std::abs(world.y));
    const float m = 0.5f * settings_.touchEpsilon + 1e-6f * (1 + reach);
    const Aabb around{world - Vec2(m, m), world + Vec2(m, m)};
    const UniformGrid* taps = &taps_;
    for (const UniformGrid* grid : {wantTriggers ? &triggers_ : nullptr, wantTaps ? taps : nullptr}) {
      if (!grid) continue;
      queryScratch_.clear();
      grid->overlapping(around, queryScratch_);
      for (const std::uint32_t slot : queryScratch_) test(areas_[slot]);
    }
    std::sort(out.begin(), out.end());
  } else {
    // Slots are not in id order once reused, so sort here too.
    for (const Area& a : areas_)
      if (a.id && (a.kind == AreaKind::Trigger ? wantTriggers : wantTaps)) test(a);
    std::sort(out.begin(), out.end());
  }
}

void PhysicsWorld::setCellSize(float size) {
  if (!std::isfinite(size) || size < 0) {
    log::warn("physics: setCellSize: ", size, " is not a valid cell size, keeping ", cellSize());
    return;
  }
  settings_.cellSize = size;
  triggers_.setCellSize(size);
  taps_.setCellSize(size);
}

}  // namespace bv
