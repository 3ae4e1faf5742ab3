#include <gtest/gtest.h>

#include "tests/engine/core/recorder.h"

namespace bv::test {
namespace {

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(Hierarchy, WorldTransformComposesRotationScaleAndDepth) {
  World w;
  Object& p = w.createObject("P");
  p.transform().setLocal({10, 0, 50}, 90, {2, 2, 1});
  Object& c = p.addChild("C");
  c.transform().setLocalPosition({1, 0, 0.5f});
  expectNear(c.transform().position(), {10, 2, 50.5f});
  EXPECT_NEAR(c.transform().rotation(), 90, 1e-4);
  // Moving the parent moves the cached child.
  p.transform().setLocalPosition({0, 0, 0});
  expectNear(c.transform().position(), {0, 2, 0.5f});
}

TEST(Hierarchy, ReparentKeepsWorldPlacementOrLocalValues) {
  World w;
  Object& a = w.createObject("A");
  a.transform().setLocal({5, 5, 10}, 30, {2, 2, 1});
  Object& b = w.createObject("B");
  b.transform().setLocal({-3, 1, 0}, -45, {0.5f, 0.5f, 1});
  Object& t = a.addChild("T");
  t.transform().setLocalPosition({1, 2, 3});
  const Vec3 before = t.transform().position();
  const float rotBefore = t.transform().rotation();

  t.setParent(&b, true);
  expectNear(t.transform().position(), before);
  EXPECT_NEAR(t.transform().rotation(), rotBefore, 1e-3);
  expectNear(t.transform().lossyScale(), {2, 2, 1});
  EXPECT_EQ(t.parent(), &b);
  EXPECT_EQ(a.childCount(), 0u);

  t.setParent(nullptr, true);
  expectNear(t.transform().position(), before);
  EXPECT_EQ(w.roots().back().get(), &t);

  t.setParent(&a, false);
  const Vec3 local = t.transform().localPosition();
  expectNear(local, t.transform().localPosition());
  expectNear(t.transform().position(), a.transform().transformPoint(local));
}

TEST(Hierarchy, RefusesCyclesAndForeignWorlds) {
  World w, other;
  Object& a = w.createObject("A");
  Object& b = a.addChild("B");
  Object& x = other.createObject("X");
  log::Capture cap;
  a.setParent(&b);
  a.setParent(&a);
  b.setParent(&x);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(cap.lines(), 3);
}

TEST(Hierarchy, ReparentUnderInactiveParentDisablesAndBackEnables) {
  Trace t;
  World w;
  Object& off = w.createObject("Off");
  off.setActive(false);
  Object& o = w.createObject("O");
  o.addComponent<Rec>(&t, "o");
  t.clear();
  o.setParent(&off);
  o.setParent(nullptr);
  EXPECT_EQ(t, (Trace{"o.OnDisable", "o.OnEnable"}));
}

TEST(Hierarchy, SiblingOrderAndFind) {
  World w;
  Object& root = w.createObject("Root");
  Object& a = root.addChild("A");
  Object& b = root.addChild("B");
  Object& c = root.addChild("C");
  c.addChild("Deep").addChild("Leaf");

  c.setAsFirstSibling();
  EXPECT_EQ(root.child(0), &c);
  EXPECT_EQ(a.siblingIndex(), 1u);
  b.setSiblingIndex(0);
  EXPECT_EQ(root.child(0), &b);
  a.setAsLastSibling();
  EXPECT_EQ(root.child(2), &a);
  a.setSiblingIndex(99);  // clamps
  EXPECT_EQ(root.child(2), &a);

  EXPECT_EQ(root.find("C/Deep/Leaf")->name(), "Leaf");
  EXPECT_EQ(w.find("/Root/C/Deep"), c.find("Deep"));
  EXPECT_EQ(w.find("Root"), &root);
  EXPECT_EQ(root.find("C/Nope"), nullptr);
  EXPECT_EQ(w.find("Nope/C"), nullptr);
  EXPECT_EQ(root.findInDescendants("Leaf"), c.find("Deep/Leaf"));
}

TEST(Hierarchy, ComponentQueriesRespectActivity) {
  struct Tag : Behaviour<Tag> {};
  World w;
  Object& root = w.createObject("Root");
  Object& hidden = root.addChild("Hidden");
  hidden.addComponent<Tag>();
  hidden.setActive(false);
  EXPECT_EQ(root.getComponentInChildren<Tag>(), nullptr);
  EXPECT_NE(root.getComponentInChildren<Tag>(true), nullptr);
  EXPECT_EQ(w.findComponent<Tag>(), nullptr);
  EXPECT_NE(w.findComponent<Tag>(true), nullptr);
  EXPECT_EQ(hidden.getComponentInParent<Tag>(), hidden.getComponent<Tag>());
}

TEST(Hierarchy, LifeTokenExpiresWhenTheObjectIsFreed) {
  World w;
  Object& o = w.createObject("O");
  auto token = o.lifeToken();
  w.destroy(o);
  EXPECT_TRUE(o.isDestroying());
  EXPECT_FALSE(token.expired()) << "freed only at the end of the frame";
  w.frame(0.1);
  EXPECT_TRUE(token.expired());
}

}  // namespace
}  // namespace bv::test
