#include "game/services/test_ad_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace brightvale {

namespace {

template <class T>
T* FindIn(bv::Object& root, std::string_view path) {
  bv::Object* o = root.find(path);
  return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

double TestAdView::Now() const { return world().clock().unscaledTime(); }

void TestAdView::Awake() {
  bv::Object& root = object();
  ad_ = root.find("Ad");
  close_ = root.find("Ad/BtnClose");
  banner_ = root.find("Banner");
  kind_ = FindIn<bv::ui::Text>(root, "Ad/Card/Kind");
  countdown_ = FindIn<bv::ui::Text>(root, "Ad/Card/Countdown");
  hint_ = FindIn<bv::ui::Text>(root, "Ad/Card/Hint");
  fill_ = FindIn<bv::ui::Image>(root, "Ad/Card/Progress/Fill");
  if (!ad_ || !close_)
    bv::log::error("Test ads: the screen lacks Ad or Ad/BtnClose; no advertisement can show");
  if (auto* b = close_ ? close_->getComponent<bv::ui::Button>() : nullptr)
    b->onClick.add([this] { TapClose(); });
  if (auto* b = banner_ ? banner_->getComponent<bv::ui::Button>() : nullptr)
    b->onClick.add([this] {
      if (onBannerClicked) onBannerClicked();
    });
}

void TestAdView::Open(Kind kind, double seconds) {
  if (!ad_) return;
  kindShown_ = kind;
  seconds_ = std::max(0.0, seconds);
  start_ = Now();
  open_ = true;
  done_ = false;
  if (kind_) kind_->setText(kind == Kind::Rewarded ? "Rewarded video" : "Interstitial");
  ad_->setActive(true);
  Refresh();
}

bool TestAdView::CanClose() const { return open_ && (done_ || kindShown_ == Kind::Rewarded); }

void TestAdView::TapClose() {
  if (!CanClose()) return;
  open_ = false;
  if (ad_) ad_->setActive(false);
  if (onClosed) onClosed();
}

void TestAdView::SetBannerVisible(bool visible) {
  if (banner_) banner_->setActive(visible);
}

bool TestAdView::BannerVisible() const { return banner_ && banner_->activeSelf(); }

void TestAdView::SetBannerAtTop(bool top) {
  auto* rt = banner_ ? banner_->getComponent<bv::ui::RectTransform>() : nullptr;
  if (!rt) return;
  const bv::Vec2 edge{0.5f, top ? 1.0f : 0.0f};
  rt->setAnchors(edge, edge);
  rt->setPivot(edge);
  rt->setAnchoredPosition({0, top ? -16.0f : 16.0f});
}

void TestAdView::Update() {
  if (!open_ || done_) return;
  if (Now() + bv::kWaitEpsilon >= start_ + seconds_) {
    done_ = true;
    Refresh();
    if (kindShown_ == Kind::Rewarded && onRewardEarned) onRewardEarned();
    return;
  }
  Refresh();
}

void TestAdView::Refresh() {
  const double elapsed = Now() - start_;
  const double part = seconds_ > 0 ? std::clamp(elapsed / seconds_, 0.0, 1.0) : 1.0;
  if (fill_) fill_->setFillAmount(static_cast<float>(done_ ? 1.0 : part));
  const int left = std::max(1, static_cast<int>(std::ceil(seconds_ - elapsed - bv::kWaitEpsilon)));
  const bool rewarded = kindShown_ == Kind::Rewarded;
  std::string count, hint;
  if (rewarded) {
    count = done_ ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
    hint = done_ ? "Close the advertisement to collect it" : "Close it early and no reward is earned";
  } else {
    count = done_ ? "Thanks for watching" : "You can close it in " + std::to_string(left) + " s";
    if (done_) hint = "Tap the cross to go back to the game";
  }
  if (countdown_) countdown_->setText(count);
  if (hint_) hint_->setText(hint);
  if (close_) close_->setActive(rewarded || done_);
}

}  // namespace brightvale
