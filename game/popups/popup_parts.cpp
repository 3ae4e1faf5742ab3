#include "game/popups/popup_parts.h"

#include "engine/core/log.h"
#include "engine/ui/anim/preset_loader.h"

namespace brightvale::popup_parts {

namespace {

// Components take their settings before they wake, as a scene file would give them.
template <class T, class Configure>
T* AddConfigured(bv::Object* o, Configure&& configure) {
  if (!o) return nullptr;
  if (T* existing = o->getComponent<T>()) return existing;
  const bool active = o->activeSelf();
  o->setActive(false);
  T& c = o->addComponent<T>();
  configure(c);
  o->setActive(active);
  return &c;
}

}  // namespace

bv::Object* FindObject(bv::Object& root, const char* path) {
  bv::Object* o = root.find(path);
  if (!o) bv::log::warn(root.name(), ": '", path, "' is missing from the layout");
  return o;
}

BBUIView* AddView(bv::World& w, bv::Object* o, const char* showPreset, const char* hidePreset) {
  return AddConfigured<BBUIView>(o, [&](BBUIView& v) {
    if (showPreset) {
      v.UseShowBehavior = true;
      v.ShowBehavior.uIAnimationData = bv::ui::anim::loadPreset(w.resources(), showPreset);
    }
    if (hidePreset) {
      v.UseHideBehavior = true;
      v.HideBehavior.uIAnimationData = bv::ui::anim::loadPreset(w.resources(), hidePreset);
    }
  });
}

BBUIView* AddView(bv::World& w, bv::Object& root, const char* path, const char* showPreset,
                  const char* hidePreset) {
  return AddView(w, FindObject(root, path), showPreset, hidePreset);
}

BBUIButton* AddButton(bv::World& w, bv::Object& root, const char* path, std::weak_ptr<const void> owner,
                      std::function<void()> action) {
  BBUIButton* b = AddConfigured<BBUIButton>(FindObject(root, path), [&](BBUIButton& button) {
    button.UseOnPointerClick = true;
    button.OnPointerClick_BBUIButtonBehavior.ButtonAnimationType = bv::ui::anim::ButtonAnimationType::Punch;
    button.OnPointerClick_BBUIButtonBehavior.uiAnimationData =
        bv::ui::anim::loadPreset(w.resources(), "ButtonPunchScale");
  });
  if (b && action)
    b->OnPointerClickCallBack_Completed.add([owner = std::move(owner), action = std::move(action)] {
      if (!owner.expired()) action();
    });
  return b;
}

void Show(bv::Object* o) {
  if (!o) return;
  if (auto* v = o->getComponent<BBUIView>())
    v->ShowView();
  else
    o->setActive(true);
}

void Hide(bv::Object* o) {
  if (!o) return;
  if (auto* v = o->getComponent<BBUIView>())
    v->HideView();
  else
    o->setActive(false);
}

void SetShown(const ObjectLink& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace brightvale::popup_parts
