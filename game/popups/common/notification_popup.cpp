#include "game/popups/common/notification_popup.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/player_action.h"
#include "game/config/player_state.h"
#include "game/services/connectivity.h"
#include "game/sound/sound_manager.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

bv::ui::RectTransform* RectOf(bv::Object& o) { return o.getComponent<bv::ui::RectTransform>(); }

}  // namespace

// --- one toast

void ItemNotification::ShowNotification(const std::string& content) {
  if (txtContent) txtContent->setText(content);
  bv::Object& o = object();
  if (auto* rt = RectOf(o)) start_ = rt->anchoredPosition();
  if (bg) {
    if (auto* rt = RectOf(bg->object())) bgStart_ = rt->anchoredPosition();
  }
  placed_ = true;
  const float bgAlpha = bg ? bg->color().a : 1;
  const float textAlpha = txtContent ? txtContent->color().a : 1;
  bv::tw::sequence(o)
      .setUpdate(true)
      .Insert(
          kDelay,
          bv::tw::value(o, 0, kRise, kDuration, [this](float v) { rise_ = v; }).setEase(bv::Ease::OutQuad))
      .Insert(kDelay, bv::tw::value(o, bgAlpha, 0, kDuration,
                                    [this](float a) {
                                      if (bg) bg->setAlpha(a);
                                    })
                          .setEase(bv::Ease::InExpo))
      .Insert(kDelay, bv::tw::value(o, textAlpha, 0, kDuration,
                                    [this](float a) {
                                      if (txtContent) txtContent->setAlpha(a);
                                    })
                          .setEase(bv::Ease::InExpo))
      .onComplete([this] { world().destroy(object()); });
}

void ItemNotification::PushUp(float by) {
  stackTarget_ += by;
  bv::tw::kill(object());
  bv::tw::value(object(), stack_, stackTarget_, 0.12, [this](float v) { stack_ = v; })
      .setEase(bv::Ease::OutQuad)
      .setUpdate(true);
}

void ItemNotification::LateUpdate() {
  if (!placed_) return;
  if (auto* rt = RectOf(object())) rt->setAnchoredPosition({start_.x, start_.y + stack_});
  if (bg) {
    if (auto* rt = RectOf(bg->object())) rt->setAnchoredPosition({bgStart_.x, bgStart_.y + rise_});
  }
}

// --- the toast layer

void NotificationPopup::Awake() {
  sceneInstance_.claim();
  // Once per run: the live toast shows a lost connection.
  static const bool listening = (CheckInternetConnection::ConnectionLost.add([](const std::string& text) {
    if (instance) instance->AddNotification(text);
  }),
                                 true);
  (void)listening;
  // Every failed save, wherever the player acted, is told the same way.
  saveFailed_ =
      OnPlayerSaveFailed().add([this](const PlayerSaveFailure&) { AddNotification(kSaveFailedToast); });
}

void NotificationPopup::Start() {
  if (const std::string notice = TakePlayerStateNotice(); !notice.empty()) AddNotification(notice);
}

void NotificationPopup::OnDestroy() {
  if (saveFailed_) OnPlayerSaveFailed().remove(saveFailed_);
  saveFailed_ = 0;
  sceneInstance_.release();
}

std::vector<ItemNotification*> NotificationPopup::Toasts() const {
  std::vector<ItemNotification*> out;
  for (const auto& t : live_)
    if (t && !t->isDestroying()) out.push_back(t.get());
  return out;
}

void NotificationPopup::AddNotification(const std::string& content) {
  bv::log::info("Toast: ", content);
  PlaySound(&SoundManager::PlaySound_Notification);
  std::erase_if(live_, [](const bv::ui::Ref<ItemNotification>& t) { return !t || t->isDestroying(); });
  if (!itemNotification) return;
  while (static_cast<int>(live_.size()) >= kMaxToasts) {
    world().destroy(live_.front()->object());
    live_.erase(live_.begin());
  }
  for (auto& t : live_) t->PushUp(kStackStep);
  bv::Object* copy = world().instantiate(itemNotification->object(), &object());
  if (!copy) return;
  copy->setActive(true);
  auto* toast = copy->getComponent<ItemNotification>();
  if (!toast) return;
  toast->ShowNotification(content);
  live_.emplace_back(toast);
}

NotificationPopup& EnsureNotificationPopup(bv::World& world) {
  if (NotificationPopup::instance) return *NotificationPopup::instance;
  bv::Object* root = bv::ui::instantiateLayout(world, "screens/toast");
  if (!root) {
    bv::log::error("Toasts: screens/toast did not build; toasts go to the log only");
    root = &world.createObject("Notifications");
  } else {
    root->addComponent<CanvasScaler>();
    root->addComponent<BBCanvasScaler>();
  }
  auto& popup = root->addComponent<NotificationPopup>();
  if (bv::Object* t = root->find("Toast")) {
    t->setActive(false);
    auto& item = t->addComponent<ItemNotification>();
    if (bv::Object* b = t->find("Bg")) item.bg = b->getComponent<bv::ui::Image>();
    if (bv::Object* x = t->find("Bg/Text")) item.txtContent = x->getComponent<bv::ui::Text>();
    popup.itemNotification = &item;
    if (!item.bg || !item.txtContent) bv::log::error("Toasts: screens/toast lacks Toast/Bg or Toast/Bg/Text");
  } else if (root->getComponent<bv::ui::Canvas>()) {
    bv::log::error("Toasts: screens/toast has no Toast template; toasts go to the log only");
  }
  world.surviveLoads(*root);
  return popup;
}

}  // namespace brightvale
