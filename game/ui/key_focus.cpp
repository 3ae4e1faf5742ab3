#include "game/ui/key_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/world.h"
#include "engine/input/key_input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/key_shortcuts.h"

namespace brightvale {

int NearestInDirection(bv::Vec2 from, bv::Vec2 dir, const std::vector<bv::Vec2>& candidates) {
  int best = -1;
  float bestCost = std::numeric_limits<float>::max();
  for (size_t i = 0; i < candidates.size(); ++i) {
    const bv::Vec2 d{candidates[i].x - from.x, candidates[i].y - from.y};
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1e-3f) continue;
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Straight ahead wins over a nearer one off to the side.
    const float cost = along + 2.5f * across;
    if (cost < bestCost) {
      bestCost = cost;
      best = static_cast<int>(i);
    }
  }
  return best;
}

namespace {

constexpr int kPriority = 5;  // above the shortcuts (0), below keyboard play (10)
constexpr float kRingMargin = 14;

bool Usable(const BBUIButton* b) {
  return b && b->object().activeInHierarchy() && b->UseOnPointerClick && b->isInteractable();
}

bv::Vec2 CentreOf(const BBUIButton& b) {
  if (auto* rt = b.object().getComponent<bv::ui::RectTransform>()) {
    const bv::ui::Rect r = rt->worldBounds();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  return {};
}

}  // namespace

class KeyFocus final : public bv::WorldSystem {
 public:
  explicit KeyFocus(bv::World& world) : world_(world) {
    world.system<bv::KeyInput>().addHandler(kPriority, [this](const bv::KeyEvent& e) { return OnKey(e); });
  }
  bv::FramePhase phase() const override { return bv::FramePhase::Input; }
  void step(bv::World&) override {
    if (BBUIButton* b = Focused(); b && (!Usable(b) || !OnTopScreen(*b))) SetFocus(nullptr);
  }

  BBUIButton* Focused() const { return token_.expired() ? nullptr : focused_; }
  void Clear() { SetFocus(nullptr); }

 private:
  // The buttons of the topmost screen that has any, in reading order.
  std::vector<BBUIButton*> Buttons() const {
    for (bv::Object* screen : ScreensOnTop(world_)) {
      std::vector<BBUIButton*> all, out;
      screen->getComponentsInChildren(all);
      for (BBUIButton* b : all)
        if (Usable(b)) out.push_back(b);
      if (out.empty()) continue;
      std::stable_sort(out.begin(), out.end(), [](BBUIButton* a, BBUIButton* b) {
        const bv::Vec2 pa = CentreOf(*a), pb = CentreOf(*b);
        if (std::abs(pa.y - pb.y) > 40) return pa.y > pb.y;  // canvas y is up
        return pa.x < pb.x;
      });
      return out;
    }
    return {};
  }

  bool OnTopScreen(const BBUIButton& b) const {
    const auto list = Buttons();
    return std::find(list.begin(), list.end(), &b) != list.end();
  }

  bool OnKey(const bv::KeyEvent& e) {
    if (!e.down) return false;
    using bv::Key;
    if (const auto dir = bv::arrowDirection(e.key)) return Move(*dir);
    switch (e.key) {
      case Key::Tab:
        return Step(+1);
      case Key::Enter:
      case Key::Space: {
        BBUIButton* b = Focused();
        if (e.repeat || !b || !Usable(b)) return false;
        b->OnPointerClick();
        return true;
      }
      default:
        return false;
    }
  }

  bool Step(int by) {
    const auto list = Buttons();
    if (list.empty()) return false;
    const auto at = std::find(list.begin(), list.end(), Focused());
    const int n = static_cast<int>(list.size());
    const int i = at == list.end() ? 0 : ((static_cast<int>(at - list.begin()) + by) % n + n) % n;
    SetFocus(list[static_cast<size_t>(i)]);
    return true;
  }

  bool Move(bv::Vec2 dir) {
    const auto list = Buttons();
    if (list.empty()) return false;
    BBUIButton* current = Focused();
    if (!current || std::find(list.begin(), list.end(), current) == list.end()) {
      SetFocus(list.front());
      return true;
    }
    // A focused control holding a slider: left and right move the slider.
    if (dir.x != 0)
      if (auto* slider = current->object().getComponentInChildren<bv::ui::Slider>()) {
        slider->step(0.1f * dir.x);
        return true;
      }
    std::vector<bv::Vec2> at;
    at.reserve(list.size());
    for (BBUIButton* b : list) at.push_back(CentreOf(*b));
    const int i = NearestInDirection(CentreOf(*current), dir, at);
    if (i >= 0) SetFocus(list[static_cast<size_t>(i)]);
    return true;  // at the edge the focus stays where it is
  }

  void SetFocus(BBUIButton* b) {
    if (bv::Object* ring = ring_.lock() ? ringObject_ : nullptr) world_.destroy(*ring);
    ring_.reset();
    ringObject_ = nullptr;
    focused_ = b;
    token_ = b ? b->lifeToken() : std::weak_ptr<const void>{};
    if (!b) return;
    bv::Object& ring = b->object().addChild("KeyFocusRing");
    ring.addComponent<bv::ui::RectTransform>().set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                                                   {2 * kRingMargin, 2 * kRingMargin});
    auto& img = ring.addComponent<bv::ui::Image>("UI/focus");
    img.setType(bv::ui::ImageType::Sliced);
    img.setRaycastTarget(false);
    ringObject_ = &ring;
    ring_ = ring.lifeToken();
  }

  bv::World& world_;
  BBUIButton* focused_ = nullptr;
  std::weak_ptr<const void> token_;
  bv::Object* ringObject_ = nullptr;
  std::weak_ptr<const void> ring_;
};

void InstallKeyFocus(bv::World& world) { world.system<KeyFocus>(); }

BBUIButton* FocusedButton(bv::World& world) { return world.system<KeyFocus>().Focused(); }

void ClearKeyFocus(bv::World& world) { world.system<KeyFocus>().Clear(); }

}  // namespace brightvale
