#include "game/ui/scene_instance.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace brightvale::test {
namespace {

class Panel : public bv::Behaviour<Panel> {
 public:
  static inline Panel* instance = nullptr;

 protected:
  void Awake() override { instance_.claim(); }
  void OnDestroy() override { instance_.release(); }

 private:
  SceneInstance<Panel> instance_{instance, *this};
};

struct SceneInstanceTest : ::testing::Test {
  void SetUp() override { Panel::instance = nullptr; }
  void TearDown() override { Panel::instance = nullptr; }
  bv::World world;
};

TEST_F(SceneInstanceTest, ClaimedOnWakeAndGivenBackOnDestroy) {
  bv::Object& o = world.createObject("Panel");
  Panel& p = o.addComponent<Panel>();
  EXPECT_EQ(Panel::instance, &p);
  world.destroy(o);
  world.frame(1.0 / 60);
  EXPECT_EQ(Panel::instance, nullptr);
}

// Built asleep and named before it wakes: never woken, it gets no OnDestroy, and the pointer
// must still not outlive it.
TEST_F(SceneInstanceTest, NamedButNeverWokenIsGivenBackWhenFreed) {
  bv::Object& o = world.createObject("Panel");
  o.setActive(false);
  Panel& p = o.addComponent<Panel>();
  EXPECT_EQ(Panel::instance, nullptr);
  Panel::instance = &p;
  world.destroy(o);
  world.frame(1.0 / 60);
  EXPECT_EQ(Panel::instance, nullptr);
}

// The last to wake holds the pointer; the first one's end leaves it alone.
TEST_F(SceneInstanceTest, ASecondCopyKeepsItsPlaceWhenTheFirstGoes) {
  bv::Object& first = world.createObject("First");
  first.addComponent<Panel>();
  bv::Object& second = world.createObject("Second");
  Panel& latest = second.addComponent<Panel>();
  EXPECT_EQ(Panel::instance, &latest);
  world.destroy(first);
  world.frame(1.0 / 60);
  EXPECT_EQ(Panel::instance, &latest);
}

}  // namespace
}  // namespace brightvale::test
