#pragma once
// Toasts: short floating messages ("Buy Success!", "Not enough Coin!", "Revive Fail!"),
// with the exact text the caller gives. One live instance on its own canvas above every
// screen (test advertisements included), surviving scene loads; callers check `instance`
// and call AddNotification.
//
// A toast is a copy of the template `ItemNotification` at the template's position. 0.1 s
// after it appears, over 0.5 s, its background fades out (InExpo) while rising 300 units
// (OutQuad) and its text fades out (InExpo); at 0.6 s it destroys itself. A new toast
// pushes the ones still on screen up by one toast's height, so a burst reads as a stack
// rather than one smudge; at most kMaxToasts stay, the oldest going first. Toasts run on
// real time, so they also fade while the game is paused.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/scene_instance.h"

namespace bv {
class World;
}

namespace brightvale {

class ItemNotification : public bv::Behaviour<ItemNotification> {
 public:
  static constexpr double kDelay = 0.1;
  static constexpr double kDuration = 0.5;
  static constexpr float kRise = 300;

  bv::ui::Ref<bv::ui::Image> bg;
  bv::ui::Ref<bv::ui::Text> txtContent;

  void ShowNotification(const std::string& content);
  // Moves the whole toast up by `by` units over a short ease (the stack making room).
  void PushUp(float by);
  float stackOffset() const { return stackTarget_; }

  void remapReferences(const bv::CloneMap& map) override {
    bg.remap(map);
    txtContent.remap(map);
  }

 protected:
  void LateUpdate() override;

 private:
  float rise_ = 0, stack_ = 0, stackTarget_ = 0;
  bv::Vec2 bgStart_{}, start_{};
  bool placed_ = false;
};

class NotificationPopup : public bv::Behaviour<NotificationPopup> {
 public:
  static constexpr int kMaxToasts = 5;
  static constexpr float kStackStep = 150;

  static inline NotificationPopup* instance = nullptr;

  // The inactive template every toast copies.
  bv::ui::Ref<ItemNotification> itemNotification;

  void AddNotification(const std::string& content);
  // Toasts on screen, oldest first.
  std::vector<ItemNotification*> Toasts() const;

  void remapReferences(const bv::CloneMap& map) override { itemNotification.remap(map); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  SceneInstance<NotificationPopup> sceneInstance_{instance, *this};
  std::vector<bv::ui::Ref<ItemNotification>> live_;
  int saveFailed_ = 0;
};

// Creates the toast layer (screens/toast) once per run as an object that survives scene
// loads; later calls return the live one. Without its layout the toasts only go to the log.
NotificationPopup& EnsureNotificationPopup(bv::World& world);

}  // namespace brightvale
