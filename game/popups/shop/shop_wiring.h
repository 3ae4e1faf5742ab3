#pragma once
// Wiring a screen built from a layout file: components set up before they wake (as a
// scene file would have them), found by path with one line when the layout lacks them.
// The coin shop, the menu and the loading screen share these.

#include <string_view>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/object_link.h"

namespace brightvale::wiring {

template <class T, class Configure>
T* AddConfigured(bv::Object* o, Configure&& configure) {
  if (!o) return nullptr;
  const bool active = o->activeSelf();
  o->setActive(false);
  T& c = o->addComponent<T>();
  configure(c);
  o->setActive(active);
  return &c;
}

inline bv::Object* FindObject(bv::Object& root, std::string_view path, std::string_view file) {
  bv::Object* o = root.find(path);
  if (!o) bv::log::warn(file, ": '", path, "' is missing");
  return o;
}

template <class T>
T* Find(bv::Object& root, std::string_view path, std::string_view file) {
  bv::Object* o = root.find(path);
  T* c = o ? o->getComponent<T>() : nullptr;
  if (!c) bv::log::warn(file, ": '", path, "' is missing or lacks its component");
  return c;
}

// A view with a show preset and, when given, a hide preset.
inline BBUIView* AddView(bv::World& w, bv::Object* o, const char* showPreset,
                         const char* hidePreset = nullptr) {
  return AddConfigured<BBUIView>(o, [&](BBUIView& v) {
    v.UseShowBehavior = true;
    v.ShowBehavior.uIAnimationData = bv::ui::anim::loadPreset(w.resources(), showPreset);
    if (hidePreset) {
      v.UseHideBehavior = true;
      v.HideBehavior.uIAnimationData = bv::ui::anim::loadPreset(w.resources(), hidePreset);
    }
  });
}

inline BBUIButton* AddButton(bv::World& w, bv::Object* o) {
  return AddConfigured<BBUIButton>(o, [&](BBUIButton& b) {
    b.UseOnPointerClick = true;
    b.OnPointerClick_BBUIButtonBehavior.ButtonAnimationType = bv::ui::anim::ButtonAnimationType::Punch;
    b.OnPointerClick_BBUIButtonBehavior.uiAnimationData =
        bv::ui::anim::loadPreset(w.resources(), "ButtonPunchScale");
  });
}

inline void Show(bv::Object* o, bool on) {
  if (o) o->setActive(on);
}

// The opening of a panel popup (the shop, the offer walls): panel and close button hidden,
// the panel's view at 0.1 s (no panel: the blocker comes down), the close button at 0.2 s.
inline void RevealPanelThenClose(bv::Component& self, const bv::ui::Ref<BBUIView>& popup,
                                 const bv::ui::Ref<BBUIButton>& btnClose, const ObjectLink& lockGroup) {
  Show(popup ? &popup->object() : nullptr, false);
  Show(btnClose ? &btnClose->object() : nullptr, false);
  bv::tw::kill(self.object());
  bv::tw::sequence(self.object())
      .InsertCallback(0.1,
                      [&popup, &lockGroup] {
                        if (popup)
                          popup->ShowView();
                        else
                          Show(lockGroup.get(), false);
                      })
      .InsertCallback(0.2, [&btnClose] {
        if (!btnClose) return;
        if (BBUIView* v = btnClose->object().getComponent<BBUIView>())
          v->ShowView();
        else
          btnClose->object().setActive(true);
      });
}

}  // namespace brightvale::wiring
