#include "game/popups/common/popup_parts.h"

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/canvas_group.h"
#include "game/config/config.h"
#include "game/sound/music_manager.h"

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

BBUIView* AddPanel(bv::Component& self, std::function<void()> hidden) {
  BBUIView* panel = AddView(self.world(), self.object(), "Panel", "PopupShow", "PopupHide");
  if (panel && hidden)
    panel->HideBehavior.onCallback_Completed.add([owner = self.lifeToken(), hidden = std::move(hidden)] {
      if (!owner.expired()) hidden();
    });
  return panel;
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

void PlayAppear(bv::Object& owner, bv::ui::CanvasGroup* group, bv::Object* panel, double seconds,
                float fromScale) {
  if (group) {
    group->setAlpha(0);
    bv::tw::value(owner, 0, 1, seconds, [group](float a) { group->setAlpha(a); });
  }
  if (panel) {
    panel->transform().setLocalScale(bv::Vec3{fromScale, fromScale, 1});
    bv::tw::scale(*panel, 1.0f, seconds).setEase(bv::Ease::OutBack);
  }
}

void FlipSound() { Config::SetSound(!Config::isSound); }

void FlipMusic() {
  Config::SetMusic(!Config::isMusic);
  if (MusicManager* m = MusicManager::instance) {
    if (Config::isMusic)
      m->PlayMusicBG();
    else
      m->StopMusicBG();
  }
}

void BindLikeDialog(bv::Component& self, LikeDialog d, std::function<void()> hidden,
                    std::function<void()> close, std::function<void()> like) {
  bv::Object& root = self.object();
  bv::World& w = self.world();
  const auto owner = self.lifeToken();
  d.popup = AddPanel(self, std::move(hidden));
  d.btnClose = AddButton(w, root, "Panel/BtnClose", owner, std::move(close));
  d.btnLike = AddButton(w, root, "Panel/BtnLike", owner, std::move(like));
  AddView(w, ObjectOf(d.btnClose), "ZoomIn", nullptr);
  AddView(w, ObjectOf(d.btnLike), "ZoomIn", nullptr);
  d.lockGroup = FindObject(root, "Lock");
}

void OpenLikeDialog(bv::Component& self, LikeDialog d) {
  self.object().setActive(true);
  SetShown(d.lockGroup, false);
  bv::Object* panel = ObjectOf(d.popup);
  bv::Object* close = ObjectOf(d.btnClose);
  bv::Object* like = ObjectOf(d.btnLike);
  for (bv::Object* o : {panel, close, like})
    if (o) o->setActive(false);
  // Links die with their objects, so a callback after the popup is gone finds nothing.
  const ObjectLink p(panel), c(close), l(like);
  bv::tw::sequence(self.object())
      .InsertCallback(0.01, [p] { Show(p.get()); })
      .InsertCallback(0.4, [c] { Show(c.get()); })
      .InsertCallback(0.5, [l] { Show(l.get()); });
}

void CloseLikeDialog(LikeDialog d, const std::function<void()>& hidden) {
  SetShown(d.lockGroup, true);
  Hide(ObjectOf(d.popup));
  if (!d.popup && hidden) hidden();
}

}  // namespace brightvale::popup_parts
