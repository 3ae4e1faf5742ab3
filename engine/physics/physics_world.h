#pragma once
// The 2D physics of the board: trigger areas that report overlap begin/end, and tap areas that the
// input layer hit-tests with a world point. No dynamics: areas go where their owners put them.
//
// Requirements
// - Areas are addressed by AreaId: stable, never reused, ordered by creation.
// - step() finds every overlapping trigger pair (trigger vs trigger; tap areas take no part) and
//   reports what changed since the previous step: one event per pair and change, never a callback.
//   Moving apart, disabling and removing all end a pair; enabling or moving into overlap begins
//   one. A tile hidden while it rests on two lower tiles ends both overlaps in that step.
// - Cheap for the typical frame: ~400 resting triggers, a handful flying, one toggled.
// - Bad input (unknown id, NaN transform, non-positive size) logs one line and changes nothing.
//
// Semantics
// - Overlap is strict with a small epsilon (settings.touchEpsilon, world units): shapes must reach
//   more than epsilon into each other. Tiles exactly one cell apart only touch and do not overlap;
//   tiles shifted by half a cell do. The default suits boards measured in tiles of about a unit;
//   epsilon must stay well above float precision at the board's coordinates. Point queries are
//   inclusive: a point on the border hits.
// - Events of one step form a single list sorted by (a, b) with a < b; each pair appears at most
//   once, as a begin or an end. They are compared against the previous step only, so an area
//   disabled and re-enabled (or moved away and back) between two steps reports nothing.
// - remove() ends the area's overlaps at once but publishes the end events with the next step,
//   merged into its sorted list; they carry the user pointer and tag the area had when removed.
// - Only geometry and enabled state matter: events carry tags, filtering by tag is the owner's job.
//
// Algorithm
// - setTransform/setShape/setEnabled resolve the world shape at once; a trigger is re-bucketed in
//   its uniform grid only when its covered cell range changes, and marked dirty. A changed tap area
//   is only queued: the next point query files every queued one (a board flying in moves all its
//   tiles every frame, taps come seldom). Unchanged values are ignored, so owners may push their
//   transform every frame.
// - step() re-tests only pairs with a dirty trigger in them: a grid query per dirty trigger when
//   few moved, one sweep over the grid's cells when a quarter or more did (the fly-in). Candidates
//   go through bounds and narrow phase (SAT on oriented boxes with an axis-aligned fast path,
//   box-circle, circle-circle), always lower id first so that the answer does not depend on which
//   side asked. Each dirty trigger's sorted new partners are merged against its old ones into begin
//   and end events; a pair of two resting triggers cannot change and is never looked at.
// - Triggers are filed in the grid with bounds shrunk by a quarter epsilon: shapes that overlap by
//   more than epsilon still share a cell, while resting tiles whose edges lie on cell lines stay
//   out of the neighbouring cells and tiles that merely touch stop being candidates.
// - Broadphase::BruteForce re-tests every pair every step (and scans every area for point
//   queries): the reference the grid is checked and benchmarked against.
//
// Data
// - Areas in slots (free list), the slot is the low half of the id; each area keeps its sorted
//   partner list as of the last step. Tags are interned, never freed. Triggers and tap areas live
//   in separate grids so that tap areas never become pair candidates. Cell size: settings.cellSize,
//   or chosen by each grid from its areas' median size as the board fills (see uniform_grid.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/tag_table.h"
#include "engine/physics/uniform_grid.h"
#include "engine/physics/world_shape.h"

namespace bv {

struct PhysicsSettings {
  float cellSize = 0;  // grid cell edge in world units; 0 chooses it from the areas' sizes
  float touchEpsilon = 1e-3f;
  Broadphase broadphase = Broadphase::Grid;
};

// A copy of an area's state, safe to keep.
struct AreaInfo {
  AreaId id;
  AreaKind kind = AreaKind::Trigger;
  AreaShape shape;
  Affine transform;
  std::string_view tag;
  void* user = nullptr;
  bool enabled = false;
  // Enabled and with a valid shape and transform: takes part in overlaps and point queries.
  bool active = false;
  Aabb bounds;  // world bounds, meaningful while active
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {});
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  PhysicsWorld(PhysicsWorld&&) = default;
  PhysicsWorld& operator=(PhysicsWorld&&) = default;

  // An invalid shape or transform still gets an id, but the area stays inactive until a valid
  // setShape/setTransform arrives. Returns an invalid id only when ids are exhausted.
  AreaId add(const AreaDesc& desc);
  // Each returns false (after one log line) for an unknown id or a refused value.
  bool remove(AreaId id);
  bool setTransform(AreaId id, const Affine& transform);
  bool setShape(AreaId id, const AreaShape& shape);
  bool setEnabled(AreaId id, bool enabled);
  bool setTag(AreaId id, std::string_view tag);

  bool contains(AreaId id) const { return find(id) != nullptr; }  // silent, unlike get()
  std::optional<AreaInfo> get(AreaId id) const;
  std::size_t size() const { return live_; }

  void step();
  // The changes found by the last step; valid until the next step.
  std::span<const OverlapEvent> events() const { return events_; }
  // Partners of a trigger as of the last step, sorted; valid until the next step or remove.
  std::span<const AreaId> overlapsOf(AreaId id) const;

  // Enabled areas containing the point, in id order (callers pick the topmost by drawing order).
  std::vector<AreaId> queryPoint(Vec2 world, AreaFilter filter = AreaFilter::All) const;
  void queryPoint(Vec2 world, AreaFilter filter, std::vector<AreaId>& out) const;

  // 0 returns to choosing it automatically. Re-buckets every area.
  void setCellSize(float size);
  float cellSize() const { return triggers_.cellSize(); }
  const PhysicsSettings& settings() const { return settings_; }

 private:
  struct Area {
    AreaId id;  // invalid while the slot is free
    AreaKind kind = AreaKind::Trigger;
    AreaShape shape;
    Affine transform;
    std::string_view tag;
    void* user = nullptr;
    bool enabled = false;
    bool shapeOk = false;
    bool transformOk = false;
    bool active = false;
    bool dirty = false;               // queued in dirty_
    mutable bool tapStale = false;    // a tap area queued in staleTaps_, its grid entry out of date
    std::uint32_t dirtyStep = 0;      // == step_ while this step re-tests it
    std::uint32_t processedStep = 0;  // == step_ once its new partners were collected
    WorldShape world;
    Aabb bounds;
    std::vector<AreaId> overlaps;
    std::vector<AreaId> next;  // new partners while a step re-tests this trigger
  };
  struct Pair {
    AreaId a, b;
    auto operator<=>(const Pair&) const = default;
  };

  Area* find(AreaId id);
  const Area* find(AreaId id) const;
  Area* findOrLog(AreaId id, const char* op);
  bool useGrid() const { return settings_.broadphase == Broadphase::Grid; }

  // Re-resolves the world shape (unless given) and the grid entry after any change; marks triggers dirty.
  void refresh(Area& area, const WorldShape* resolved = nullptr);
  void markDirty(Area& area);
  // Brings the tap grid up to date with the tap areas changed since the last point query.
  void fileStaleTaps() const;
  bool touching(const Area& p, const Area& q) const;  // p.id < q.id
  OverlapEvent eventFor(const Area& p, const Area& q, bool begin) const;

  void collectDirtyPairs();  // grid: re-tests dirty triggers only, fills events_
  void collectAllPairs();    // brute force: every pair, then emitDifferences()
  void emitDifferences();

  PhysicsSettings settings_;
  TagTable tags_;
  std::vector<Area> areas_;
  std::vector<std::uint32_t> freeSlots_;
  std::uint32_t nextSerial_ = 1;
  std::size_t live_ = 0;
  std::uint32_t step_ = 0;
  UniformGrid triggers_;
  // Filed lazily (fileStaleTaps): point queries are const, and the engine runs on the main
  // thread only.
  mutable UniformGrid taps_;
  mutable std::vector<AreaId> staleTaps_;
  std::vector<AreaId> dirty_;
  std::vector<OverlapEvent> pendingEnds_;  // from remove(), published by the next step
  std::vector<OverlapEvent> events_;
  // Scratch kept between steps so a step allocates nothing once warm.
  std::vector<std::uint32_t> dirtySlots_;
  std::vector<std::uint8_t> dirtyMask_;
  std::vector<Pair> oldPairs_;  // brute force only
  std::vector<Pair> newPairs_;
  // Point queries are const but reuse this; the engine runs on the main thread only.
  mutable std::vector<std::uint32_t> queryScratch_;
};

}  // namespace bv
