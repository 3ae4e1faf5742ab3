#include <gtest/gtest.h>

#include <ostream>

#include "tests/engine/core/recorder.h"

namespace bv::test {
namespace {

struct Scenario {
  const char* name;
  std::function<void(World&, Trace&)> run;
  Trace expected;
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const Scenario& c, std::ostream* os) { *os << c.name; }

// Each scenario scripts a world and lists the exact calls it must see, in order.
const Scenario kScenarios[] = {
    {"add to active object wakes at once, starts next frame",
     [](World& w, Trace& t) {
       w.createObject("A").addComponent<Rec>(&t, "a");
       t.push_back("--frame");
       w.frame(0.1);
       t.push_back("--frame");
       w.frame(0.1);
     },
     {"a.Awake", "a.OnEnable", "--frame", "a.Start", "a.Update", "a.LateUpdate", "--frame", "a.Update",
      "a.LateUpdate"}},

    {"inactive object wakes when activated",
     [](World& w, Trace& t) {
       Object& o = w.createObject("A");
       o.setActive(false);
       o.addComponent<Rec>(&t, "a");
       w.frame(0.1);
       t.push_back("--activate");
       o.setActive(true);
       w.frame(0.1);
     },
     {"--activate", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},

    {"deactivating a parent disables the subtree parent first; no second Awake or Start",
     [](World& w, Trace& t) {
       Object& p = w.createObject("P");
       p.addComponent<Rec>(&t, "p");
       p.addChild("C").addComponent<Rec>(&t, "c");
       w.frame(0.1);
       t.clear();
       p.setActive(false);
       w.frame(0.1);
       p.setActive(true);
       w.frame(0.1);
     },
     {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable", "p.Update", "c.Update", "p.LateUpdate",
      "c.LateUpdate"}},

    {"inactive child stays asleep when its parent activates",
     [](World& w, Trace& t) {
       Object& p = w.createObject("P");
       p.setActive(false);
       Object& c = p.addChild("C");
       c.setActive(false);
       c.addComponent<Rec>(&t, "c");
       p.setActive(true);
       w.frame(0.1);
       t.push_back("--child");
       c.setActive(true);
     },
     {"--child", "c.Awake", "c.OnEnable"}},

    {"a component disabled before its first frame wakes but starts only once enabled",
     [](World& w, Trace& t) {
       Object& o = w.createObject("A");
       o.setActive(false);
       Rec& r = o.addComponent<Rec>(&t, "a");
       r.setEnabled(false);
       o.setActive(true);
       w.frame(0.1);
       t.push_back("--enable");
       r.setEnabled(true);
       w.frame(0.1);
     },
     {"a.Awake", "--enable", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},

    {"an object activated during another's Update starts and updates the next frame",
     [](World& w, Trace& t) {
       Object& b = w.createObject("B");
       b.setActive(false);
       b.addComponent<Rec>(&t, "b");
       Rec& a = w.createObject("A").addComponent<Rec>(&t, "a");
       a.onUpdate = [&b](Rec&) { b.setActive(true); };
       w.frame(0.1);
       a.onUpdate = nullptr;
       t.push_back("--frame");
       w.frame(0.1);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate", "--frame",
      "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},

    {"destroy mid-frame: no further updates, teardown at frame end, children first",
     [](World& w, Trace& t) {
       Rec& a = w.createObject("A").addComponent<Rec>(&t, "a");
       Object& b = w.createObject("B");
       b.addComponent<Rec>(&t, "b");
       b.addChild("C").addComponent<Rec>(&t, "c");
       w.frame(0.1);
       t.clear();
       a.onUpdate = [&](Rec& self) { self.world().destroy(b); };
       w.frame(0.1);
     },
     {"a.Update", "a.LateUpdate", "c.OnDisable", "c.OnDestroy", "b.OnDisable", "b.OnDestroy"}},

    {"destroying an object in its own Start skips its Update",
     [](World& w, Trace& t) {
       Rec& a = w.createObject("A").addComponent<Rec>(&t, "a");
       a.onStart = [](Rec& self) { self.world().destroy(self.object()); };
       w.frame(0.1);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"}},

    {"destroying a component keeps its object",
     [](World& w, Trace& t) {
       Object& o = w.createObject("A");
       Rec& a = o.addComponent<Rec>(&t, "a");
       o.addComponent<Rec>(&t, "b");
       w.frame(0.1);
       t.clear();
       w.destroy(a);
       w.frame(0.1);
     },
     {"b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}},

    {"an object destroyed in OnDestroy of another goes in the same flush",
     [](World& w, Trace& t) {
       Object& b = w.createObject("B");
       b.addComponent<Rec>(&t, "b");
       Rec& a = w.createObject("A").addComponent<Rec>(&t, "a");
       a.onDestroy = [&b](Rec& self) { self.world().destroy(b); };
       w.frame(0.1);
       t.clear();
       w.destroy(a.object());
       w.frame(0.1);
       t.push_back(std::to_string(w.roots().size()));
     },
     {"b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy", "0"}},

    {"an exception in Update is logged and the frame goes on",
     [](World& w, Trace& t) {
       Rec& a = w.createObject("A").addComponent<Rec>(&t, "a");
       w.createObject("B").addComponent<Rec>(&t, "b");
       a.onUpdate = [](Rec&) { throw std::runtime_error("boom"); };
       log::Capture cap;
       w.frame(0.1);
       t.push_back(cap.contains("Exception in Update of 'A': boom") ? "logged" : "silent");
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update", "b.Update",
      "a.LateUpdate", "b.LateUpdate", "logged"}},
};

class Lifecycle : public ::testing::TestWithParam<Scenario> {};

TEST_P(Lifecycle, CallsInOrder) {
  Trace trace;
  {
    World world;
    GetParam().run(world, trace);
    // World teardown must not add calls to what the scenario checks.
    Trace copy = trace;
    trace = copy;
    EXPECT_EQ(trace, GetParam().expected) << GetParam().name;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Lifecycle, ::testing::ValuesIn(kScenarios),
                         [](const auto& test) { return "s" + std::to_string(test.index); });

TEST(LifecycleTeardown, WorldDestructionDisablesAndDestroysEverything) {
  Trace trace;
  {
    World world;
    world.createObject("A").addComponent<Rec>(&trace, "a");
    world.frame(0.1);
    trace.clear();
  }
  EXPECT_EQ(trace, (Trace{"a.OnDisable", "a.OnDestroy"}));
}

TEST(LifecycleInstantiate, CopiesSubtreeWakesDepthFirstAndRemapsReferences) {
  struct Holder : Behaviour<Holder> {
    Object* target = nullptr;
    void remapReferences(const CloneMap& m) override { target = m.remap(target); }
  };
  Trace trace;
  Object prefab("Tile");
  prefab.addComponent<Rec>(&trace, "root");
  Object& group = prefab.addChild("Group");
  group.addComponent<Rec>(&trace, "group");
  prefab.addComponent<Holder>().target = &group;
  prefab.transform().setLocalPosition({1, 2, 3});
  EXPECT_TRUE(trace.empty()) << "templates receive no lifecycle calls";

  World world;
  Object* a = world.instantiate(prefab);
  Object* b = world.instantiate(prefab);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(trace, (Trace{"root.Awake", "root.OnEnable", "group.Awake", "group.OnEnable", "root.Awake",
                          "root.OnEnable", "group.Awake", "group.OnEnable"}));
  EXPECT_EQ(a->getComponent<Holder>()->target, a->find("Group"));
  EXPECT_EQ(b->getComponent<Holder>()->target, b->find("Group"));
  EXPECT_EQ(a->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(prefab.getComponent<Holder>()->target, &group) << "the template is untouched";
}

}  // namespace
}  // namespace bv::test
