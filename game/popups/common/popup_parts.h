#pragma once
// Binding a popup's layout to its controller by object name: the animated views and
// buttons are added here with the game's presets, so layouts stay plain trees. A name
// that finds nothing logs one line naming the layout and leaves the reference empty; the
// controllers treat every reference as optional.

#include <functional>
#include <string>

#include "engine/base/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/object_link.h"

namespace bv::ui {
class CanvasGroup;
}

namespace brightvale::popup_parts {

bv::Object* FindObject(bv::Object& root, const char* path);

template <class T>
T* Find(bv::Object& root, const char* path) {
  bv::Object* o = FindObject(root, path);
  T* c = o ? o->getComponent<T>() : nullptr;
  if (o && !c) bv::log::warn(root.name(), ": '", path, "' lacks its component");
  return c;
}

// An animated view with show and hide presets (either may be null: no animation that way).
BBUIView* AddView(bv::World& w, bv::Object* o, const char* showPreset, const char* hidePreset);
BBUIView* AddView(bv::World& w, bv::Object& root, const char* path, const char* showPreset,
                  const char* hidePreset);
// A punch-scaling button whose completed click runs `action` while `owner` lives.
BBUIButton* AddButton(bv::World& w, bv::Object& root, const char* path, std::weak_ptr<const void> owner,
                      std::function<void()> action);

// The popup's "Panel" with the popup show and hide presets; `hidden` runs when it has hidden,
// while `self` lives.
BBUIView* AddPanel(bv::Component& self, std::function<void()> hidden);

// Shows or hides an element through its own animated view when it has one, else at once.
void Show(bv::Object* o);
void Hide(bv::Object* o);
// Activated or deactivated at once, with no animation.
void SetShown(const ObjectLink& o, bool on);

template <class T>
bv::Object* ObjectOf(const bv::ui::Ref<T>& ref) {
  return ref ? &ref->object() : nullptr;
}

// A modal's appearance: `group` fades in from 0 and `panel` grows from `fromScale` with an
// OutBack overshoot, both over `seconds`, the fade bound to `owner`.
void PlayAppear(bv::Object& owner, bv::ui::CanvasGroup* group, bv::Object* panel, double seconds,
                float fromScale);

// The stored sound and music switches, flipped; the background music follows at once.
void FlipSound();
void FlipMusic();

// A dialog of one panel with a close and a like button (the rating and consent popups):
// the fields of its controller, bound by the names "Panel", "Panel/BtnClose",
// "Panel/BtnLike" and "Lock".
struct LikeDialog {
  bv::ui::Ref<BBUIView>& popup;
  bv::ui::Ref<BBUIButton>& btnClose;
  bv::ui::Ref<BBUIButton>& btnLike;
  ObjectLink& lockGroup;
};
void BindLikeDialog(bv::Component& self, LikeDialog d, std::function<void()> hidden,
                    std::function<void()> close, std::function<void()> like);
// The panel, then close at 0.4 s and like at 0.5 s.
void OpenLikeDialog(bv::Component& self, LikeDialog d);
// Blocks taps while the panel hides; `hidden` runs at once when there is no panel.
void CloseLikeDialog(LikeDialog d, const std::function<void()>& hidden);

}  // namespace brightvale::popup_parts
