#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/sorting_layers.h"
#include "engine/physics/area2d.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/headless/headless_platform.h"

namespace bv {
namespace {

using Trace = std::vector<std::string>;

// Writes "<self> +<other>" on overlap begin and "<self> -<other>" on end.
class Watch : public Behaviour<Watch>, public TriggerListener, public TapListener {
 public:
  explicit Watch(Trace* t) : trace_(t) {}
  Watch(const Watch&) = default;
  void OnTriggerEnter(const TriggerContact& c) override { note(" +", c); }
  void OnTriggerExit(const TriggerContact& c) override { note(" -", c); }
  void OnTapDown(const PointerInfo&) override { trace_->push_back(name() + " down"); }
  void OnTapClick(const PointerInfo&) override { trace_->push_back(name() + " click"); }

 private:
  void note(const char* sign, const TriggerContact& c) {
    trace_->push_back(name() + sign + (c.other ? c.other->object().name() : std::string("<gone>")) + "[" +
                      std::string(c.otherTag) + "]");
  }
  Trace* trace_;
};

class FixedSort : public Behaviour<FixedSort>, public Sortable {
 public:
  explicit FixedSort(SortKey k) : key(k) {}
  FixedSort(const FixedSort&) = default;
  SortKey sortKey() const override { return key; }
  SortKey key;
};

struct AreaFixture : ::testing::Test {
  World world;
  HeadlessPlatform platform{0.1};
  ScriptedInput input{world};
  Trace trace;

  Object& trigger(const char* name, Vec2 at, const char* tag = "TileCheckCollision") {
    Object& o = world.createObject(name);
    o.transform().setLocalPosition(Vec3(at));
    o.addComponent<Area2D>(AreaShape::box({1.2f, 1.2f}), AreaKind::Trigger, tag);
    o.addComponent<Watch>(&trace);
    return o;
  }
  void frame() { runFrames(world, platform, 1); }
};

TEST_F(AreaFixture, CoverBeginsAndEndsAcrossMoveDisableAndDestroy) {
  Object& low = trigger("low", {0, 0});
  Object& upA = trigger("upA", {0.6f, 0.6f});
  Object& upB = trigger("upB", {-0.6f, -0.6f});
  trigger("side", {1.2f, 0});  // exactly one cell away on the same floor: touches, no overlap
  frame();
  EXPECT_EQ(trace, (Trace{"low +upA[TileCheckCollision]", "upA +low[TileCheckCollision]",
                          "low +upB[TileCheckCollision]", "upB +low[TileCheckCollision]",
                          "upA +side[TileCheckCollision]", "side +upA[TileCheckCollision]"}));
  trace.clear();

  upA.setActive(false);  // a taken tile hides its cover detection: only the survivor hears it
  frame();
  EXPECT_EQ(trace, (Trace{"low -upA[TileCheckCollision]", "side -upA[TileCheckCollision]"}));
  trace.clear();

  upB.transform().setLocalPosition({-5, 0, 0});  // flies away
  frame();
  EXPECT_EQ(trace, (Trace{"low -upB[TileCheckCollision]", "upB -low[TileCheckCollision]"}));
  trace.clear();

  upB.transform().setLocalPosition({-0.6f, 0.6f, 0});
  frame();
  world.destroy(upB);
  frame();  // freed at the end of this frame
  frame();  // the end is published with the next step
  EXPECT_EQ(trace, (Trace{"low +upB[TileCheckCollision]", "upB +low[TileCheckCollision]",
                          "low -<gone>[TileCheckCollision]"}));
  trace.clear();

  upA.setActive(true);
  frame();
  EXPECT_EQ(trace, (Trace{"low +upA[TileCheckCollision]", "upA +low[TileCheckCollision]",
                          "upA +side[TileCheckCollision]", "side +upA[TileCheckCollision]"}));
  (void)low;
}

TEST_F(AreaFixture, AreasFollowParentsAndTemplatesCarryTheirAreas) {
  Object prefab("Tile");
  prefab.addComponent<Area2D>(AreaShape::box({1.2f, 1.2f}), AreaKind::Trigger, "TileCheckCollision");
  prefab.addComponent<Watch>(&trace);
  Object& floor1 = world.createObject("Floor1");
  Object& floor2 = world.createObject("Floor2");
  Object* a = world.instantiate(prefab, &floor1);
  Object* b = world.instantiate(prefab, &floor2);
  a->setName("a");
  b->setName("b");
  floor2.transform().setLocalPosition({3, 0, 0});
  frame();
  EXPECT_TRUE(trace.empty());
  floor2.transform().setLocalPosition({0.6f, 0.6f, 0});  // the floor flies in over the other
  frame();
  EXPECT_EQ(trace, (Trace{"a +b[TileCheckCollision]", "b +a[TileCheckCollision]"}));
}

TEST_F(AreaFixture, TopmostTapAreaWinsBySortingThenDepth) {
  auto tapArea = [&](const char* name, SortKey key, float z) -> Object& {
    Object& o = world.createObject(name);
    o.transform().setLocalPosition({0, 0, z});
    o.addComponent<Area2D>(AreaShape::box({2, 2}), AreaKind::Tap);
    o.addComponent<Watch>(&trace);
    o.addChild("bg").addComponent<FixedSort>(key);
    return o;
  };
  const int floor1 = world.sortingLayers().index("Floor1");
  const int floor2 = world.sortingLayers().index("Floor2");
  Object& a = tapArea("a", {floor2, 400}, 50);
  tapArea("b", {floor1, 999}, 0);
  Object& c = tapArea("c", {floor2, 400}, 40);  // same key as a but nearer
  frame();

  input.tapWorld({0.5f, 0.5f});
  frame();
  EXPECT_EQ(trace, (Trace{"c down", "c click"}));
  trace.clear();

  c.setActive(false);
  input.tapWorld({0.5f, 0.5f});
  input.tapWorld({5, 5});  // nothing there
  frame();
  EXPECT_EQ(trace, (Trace{"a down", "a click"}));
  (void)a;
}

}  // namespace
}  // namespace bv
