// Random scenes driven through several grid configurations and the brute-force reference: events,
// partner lists and point queries must agree exactly after every step.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "tests/engine/physics/physics_test_util.h"

namespace bv {
namespace {

using test::at;

// Positions on the half-cell lattice make touching edges common; the jitter breaks them up.
float coordinate() {
  const float lattice = 0.6f * *rc::gen::inRange(-8, 9);
  const bool jitter = *rc::gen::inRange(0, 4) == 0;
  return jitter ? lattice + 0.01f * *rc::gen::inRange(-50, 51) : lattice;
}

Affine placement() {
  const float rot = *rc::gen::element(0.0f, 0.0f, 90.0f, 45.0f, 30.0f, -60.0f);
  const float sx = *rc::gen::element(1.0f, 1.0f, 0.5f, 2.0f, -1.0f, 0.0f);
  const float sy = *rc::gen::element(1.0f, 1.0f, 0.5f, 2.0f);
  const Affine local = at(coordinate(), coordinate(), rot, sx, sy);
  // Sometimes under a rotated, non-uniformly scaled parent, which skews the box.
  if (*rc::gen::inRange(0, 5) == 0) return at(0.3f, -0.3f, 20, 1.5f, 0.75f) * local;
  return local;
}

AreaShape shape() {
  if (*rc::gen::inRange(0, 4) == 0) return AreaShape::circle(*rc::gen::element(0.3f, 0.6f, 1.2f));
  const Vec2 size{*rc::gen::element(1.2f, 0.6f, 2.4f, 0.3f), *rc::gen::element(1.2f, 0.6f, 2.4f)};
  const bool offset = *rc::gen::inRange(0, 4) == 0;
  return AreaShape::box(size, offset ? Vec2{0.6f, -0.3f} : Vec2{});
}

std::vector<AreaId> partners(const PhysicsWorld& w, AreaId id) {
  const auto span = w.overlapsOf(id);
  return {span.begin(), span.end()};
}

RC_GTEST_PROP(GridAgreesWithBruteForce, RandomScenes, ()) {
  PhysicsWorld reference({.broadphase = Broadphase::BruteForce});
  std::array<PhysicsWorld, 3> grids = {PhysicsWorld(PhysicsSettings{}), PhysicsWorld({.cellSize = 0.07f}),
                                       PhysicsWorld({.cellSize = 50})};
  auto all = [&](auto&& f) {
    f(reference);
    for (PhysicsWorld& g : grids) f(g);
  };
  std::vector<AreaId> live;
  std::set<std::pair<AreaId, AreaId>> model;  // pairs as the event stream says

  // A resting board underneath, so that most steps re-test only a few triggers among many.
  const int board = *rc::gen::inRange(0, 40);
  for (int i = 0; i < board; ++i) {
    const float shift = 0.5f * static_cast<float>(i / 20);
    const AreaDesc d = test::trigger(AreaShape::box({1.2f, 1.2f}),
                                     at(1.2f * (i % 5 + shift) - 3, 1.2f * (i / 5 % 4 + shift) - 3));
    AreaId id;
    all([&](PhysicsWorld& w) { id = w.add(d); });
    live.push_back(id);
  }

  const int steps = *rc::gen::inRange(1, 40);
  for (int s = 0; s < steps; ++s) {
    const int ops = *rc::gen::inRange(0, 16);
    for (int o = 0; o < ops; ++o) {
      const int op = live.empty() ? 0 : *rc::gen::inRange(0, 7);
      const AreaId target = live.empty() ? AreaId{} : live[*rc::gen::inRange<std::size_t>(0, live.size())];
      switch (op) {
        case 0: {
          const AreaShape sh = shape();  // drawn in a fixed order, so a reproduction replays
          AreaDesc d = test::trigger(sh, placement());
          if (*rc::gen::inRange(0, 5) == 0) d.kind = AreaKind::Tap;
          d.enabled = *rc::gen::inRange(0, 6) != 0;
          AreaId id;
          all([&](PhysicsWorld& w) { id = w.add(d); });
          live.push_back(id);
          break;
        }
        case 1:
        case 2: {
          const Affine p = placement();
          all([&](PhysicsWorld& w) { w.setTransform(target, p); });
          break;
        }
        case 3: {
          const bool on = *rc::gen::inRange(0, 2) == 0;
          all([&](PhysicsWorld& w) { w.setEnabled(target, on); });
          break;
        }
        case 4: {
          const AreaShape sh = shape();
          all([&](PhysicsWorld& w) { w.setShape(target, sh); });
          break;
        }
        case 5:
          all([&](PhysicsWorld& w) { w.remove(target); });
          live.erase(std::find(live.begin(), live.end(), target));
          break;
        default:
          grids[0].setCellSize(*rc::gen::element(0.0f, 0.3f, 1.5f));  // re-bucket everything
          break;
      }
    }
    all([](PhysicsWorld& w) { w.step(); });

    const auto expected = test::changes(reference);
    for (const PhysicsWorld& g : grids) RC_ASSERT(test::changes(g) == expected);
    for (const test::Change& c : expected) {
      if (c.begin) {
        RC_ASSERT(model.insert({c.a, c.b}).second);
      } else {
        RC_ASSERT(model.erase({c.a, c.b}) == 1u);
      }
    }
    std::size_t listed = 0;
    for (const AreaId id : live) {
      const auto ref = partners(reference, id);
      listed += ref.size();
      for (const PhysicsWorld& g : grids) RC_ASSERT(partners(g, id) == ref);
    }
    RC_ASSERT(listed == 2 * model.size());
    for (int q = 0; q < 4; ++q) {
      const Vec2 p{coordinate(), coordinate()};
      const AreaFilter filter = *rc::gen::element(AreaFilter::All, AreaFilter::Taps, AreaFilter::Triggers);
      const auto ref = reference.queryPoint(p, filter);
      for (const PhysicsWorld& g : grids) RC_ASSERT(g.queryPoint(p, filter) == ref);
    }
  }
}

}  // namespace
}  // namespace bv
