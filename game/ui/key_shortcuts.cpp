#include "game/ui/key_shortcuts.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/key_input.h"
#include "engine/ui/canvas.h"
#include "game/ui/bb_ui_button.h"

namespace brightvale {

namespace {

// In order of preference within one screen.
constexpr const char* kBackButtons[] = {"BtnStay",     "BtnClose",   "ExitButton", "BtnNoThanks",
                                        "BtnContinue", "BtnCollect", "BtnPause"};
constexpr const char* kMainButtons[] = {"BtnStay",  "BtnNextLevel", "BtnOk",   "BtnCollect", "BtnContinue",
                                        "BtnRetry", "BtnUpdate",    "BtnLike", "BtnNext",    "BtnPlay"};

bv::Object& RootOf(bv::Object& o) {
  bv::Object* r = &o;
  while (r->parent()) r = r->parent();
  return *r;
}

BBUIButton* FindShown(bv::Object& root, const char* name) {
  std::vector<BBUIButton*> buttons;
  root.getComponentsInChildren(buttons);
  for (BBUIButton* b : buttons)
    if (b->object().name() == name && b->object().activeInHierarchy() && b->isInteractable()) return b;
  return nullptr;
}

}  // namespace

std::vector<bv::Object*> ScreensOnTop(bv::World& w) {
  std::vector<bv::Object*> out;
  const bv::Viewport& vp = w.camera().viewport;
  const bv::Vec2 centre{vp.x + vp.width / 2, vp.y + vp.height / 2};
  if (auto* c = dynamic_cast<bv::Component*>(w.system<bv::InputSystem>().hitAt(centre)))
    if (bv::ui::canvasOf(c->object())) return {&RootOf(c->object())};
  std::vector<bv::ui::Canvas*> canvases;
  for (const auto& root : w.roots())
    if (root->activeInHierarchy())
      if (auto* canvas = root->getComponent<bv::ui::Canvas>()) canvases.push_back(canvas);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto* a, auto* b) { return a->sortOrder() > b->sortOrder(); });
  for (auto* c : canvases) out.push_back(&c->object());
  return out;
}

namespace {

template <size_t N>
bool Press(bv::World& w, const char* const (&names)[N]) {
  for (bv::Object* screen : ScreensOnTop(w))
    for (const char* name : names)
      if (BBUIButton* b = FindShown(*screen, name)) {
        b->OnPointerClick();
        return true;
      }
  return false;
}

}  // namespace

// Holds the handler for its world's lifetime (one per world, made on first use).
class KeyShortcuts final : public bv::WorldSystem {
 public:
  explicit KeyShortcuts(bv::World& world) {
    world.system<bv::KeyInput>().addHandler(0, [w = &world](const bv::KeyEvent& e) {
      if (!e.down || e.repeat) return false;
      if (e.key == bv::Key::Escape) return Press(*w, kBackButtons);
      if (e.key == bv::Key::Enter) return Press(*w, kMainButtons);
      return false;
    });
  }
  bv::FramePhase phase() const override { return bv::FramePhase::Input; }
  void step(bv::World&) override {}
};

void InstallKeyShortcuts(bv::World& world) { world.system<KeyShortcuts>(); }

}  // namespace brightvale
