// Toasts on the fixed clock: the caller's exact text, the rise and fade of each toast on real
// time, the stack a burst makes, and a layer that is made once and outlives scene loads.

#include "game/popups/common/notification_popup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "game/sound/sound_manager.h"

namespace brightvale::test {
namespace {

constexpr double kDt = 0.05;

struct ToastRig {
  explicit ToastRig(bool withAssets = true) : platform(kDt) {
    bv::log::setMinLevel(bv::LogLevel::Error);
    if (withAssets) world.resources().addSearchRoot(BV_ASSETS_DIR);
    bv::ui::registerLayoutLoader(world.resources());
    sound = &world.createObject("Sound").addComponent<SoundManager>();
  }
  ~ToastRig() {
    world.destroyAllNow(true);
    bv::log::setMinLevel(bv::LogLevel::Info);
  }
  void Frames(int n) { bv::runFrames(world, platform, n); }
  int Sounds(const std::string& name) const {
    int n = 0;
    for (const auto& p : sound->history()) n += p.name == name;
    return n;
  }
  bv::HeadlessPlatform platform;
  bv::World world;
  SoundManager* sound = nullptr;
};

float Y(const bv::Object& o) { return o.getComponent<bv::ui::RectTransform>()->anchoredPosition().y; }

TEST(Toasts, RiseAndFadeOnRealTimeAndAreGoneAtSixTenths) {
  ToastRig rig;
  NotificationPopup& popup = EnsureNotificationPopup(rig.world);
  rig.world.clock().setTimeScale(0);  // a paused game still clears its toasts
  popup.AddNotification("Not enough Coin!");
  ASSERT_EQ(popup.Toasts().size(), 1u);
  ItemNotification* t = popup.Toasts()[0];
  ASSERT_TRUE(t->bg && t->txtContent);
  EXPECT_EQ(t->txtContent->text(), "Not enough Coin!");
  EXPECT_EQ(rig.Sounds("Notification"), 1);
  const float startY = Y(t->bg->object());
  const float bgAlpha = t->bg->color().a;

  struct Moment {
    int frames;  // total since the toast was added
    float rise;
    float alphaPart;  // of the starting alpha
  } moments[] = {
      {2, 0, 1},                                     // 0.1 s: still waiting
      {7, 300 * 0.75f, 1 - std::pow(2.0f, -5.0f)},   // 0.35 s: OutQuad 0.75, InExpo 2^-5
      {11, 300 * 0.99f, 1 - std::pow(2.0f, -1.0f)},  // 0.55 s: 0.9 of the way
  };
  int done = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.frames);
    rig.Frames(m.frames - done);
    done = m.frames;
    EXPECT_NEAR(Y(t->bg->object()) - startY, m.rise, 0.01f);
    EXPECT_NEAR(t->bg->color().a, bgAlpha * m.alphaPart, 1e-4f);
    EXPECT_NEAR(t->txtContent->color().a, m.alphaPart, 1e-4f);
  }
  rig.Frames(11 - done);  // 0.55 s
  EXPECT_EQ(popup.Toasts().size(), 1u);
  rig.Frames(1);  // 0.6 s: the sequence ends and the toast destroys itself
  EXPECT_TRUE(popup.Toasts().empty());
  rig.Frames(1);
  bv::Object* root = &popup.object();
  EXPECT_EQ(root->children().size(), 1u);  // only the template is left
}

TEST(Toasts, ABurstStacksUpwardsAndKeepsTheNewestFew) {
  ToastRig rig;
  NotificationPopup& popup = EnsureNotificationPopup(rig.world);
  const char* texts[] = {"Buy Success!", "Revive Fail!", "Claim Reward Fail!"};
  for (const char* text : texts) popup.AddNotification(text);
  rig.Frames(1);
  rig.Frames(3);  // 0.15 s: the stack has made room (0.12 s)
  auto toasts = popup.Toasts();
  ASSERT_EQ(toasts.size(), 3u);
  const float base = Y(toasts[2]->object());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(toasts[i]->txtContent->text(), texts[i]);
    EXPECT_NEAR(Y(toasts[i]->object()) - base, NotificationPopup::kStackStep * static_cast<float>(2 - i),
                0.01f);
  }
  for (int i = 0; i < 2 * NotificationPopup::kMaxToasts; ++i) popup.AddNotification("x" + std::to_string(i));
  rig.Frames(1);
  toasts = popup.Toasts();
  ASSERT_EQ(static_cast<int>(toasts.size()), NotificationPopup::kMaxToasts);
  EXPECT_EQ(toasts.back()->txtContent->text(), "x" + std::to_string(2 * NotificationPopup::kMaxToasts - 1));
  EXPECT_EQ(rig.Sounds("Notification"), 3 + 2 * NotificationPopup::kMaxToasts);
}

TEST(Toasts, OneLayerForTheWholeRunThatOutlivesSceneLoads) {
  ToastRig rig;
  rig.world.scenes().add("A", [](bv::World& w) { w.createObject("SceneA"); });
  rig.world.scenes().add("B", [](bv::World& w) { w.createObject("SceneB"); });
  ASSERT_TRUE(rig.world.scenes().load("A"));
  NotificationPopup* first = &EnsureNotificationPopup(rig.world);
  EXPECT_EQ(&EnsureNotificationPopup(rig.world), first);
  ASSERT_TRUE(rig.world.scenes().load("B"));
  rig.Frames(1);
  ASSERT_EQ(NotificationPopup::instance, first);
  first->AddNotification("Buy Success!");
  EXPECT_EQ(first->Toasts().size(), 1u);
}

TEST(Toasts, WithoutTheirLayoutTheyGoToTheLogOnly) {
  ToastRig rig(false);
  bv::log::Capture log;
  NotificationPopup& popup = EnsureNotificationPopup(rig.world);
  EXPECT_TRUE(log.contains("screens/toast"));
  popup.AddNotification("Buy Success!");
  rig.Frames(2);
  EXPECT_TRUE(popup.Toasts().empty());
  EXPECT_TRUE(log.contains("Toast: Buy Success!"));
}

}  // namespace
}  // namespace brightvale::test
