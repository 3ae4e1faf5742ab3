#pragma once
// A world on the fixed headless clock with a canvas, presets made in code, and a
// recording sound player: what the view and button tests share.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/headless/headless_platform.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/anim/ui_animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"

namespace brightvale::test {

namespace anim = bv::ui::anim;

// Descriptions by their timings (linear eases, so values are easy to read mid-way).
inline anim::UIAnimation showScale(double duration, double delay = 0) {
  anim::UIAnimation a;
  a.scale.enabled = true;
  a.scale.duration = duration;
  a.scale.startDelay = delay;
  a.scale.from = {0.5f, 0.5f, 1};
  a.scale.ease = bv::Ease::Linear;
  return a;
}
inline anim::UIAnimation hideFade(double duration, double delay = 0) {
  anim::UIAnimation a;
  a.type = anim::AnimationType::Hide;
  a.fade.enabled = true;
  a.fade.duration = duration;
  a.fade.startDelay = delay;
  a.fade.to = 0;
  a.fade.ease = bv::Ease::Linear;
  return a;
}
inline anim::UIAnimation punchScale(double duration) {
  anim::UIAnimation a;
  a.type = anim::AnimationType::Punch;
  a.scale.enabled = true;
  a.scale.duration = duration;
  a.scale.punch = {0.2f, 0.2f, 0};
  return a;
}

struct UiRig {
  explicit UiRig(double dt = 1.0 / 60, bv::Vec2 screen = {540, 960}) : platform(dt, screen) {
    world.camera().viewport = bv::letterbox(screen);
    canvas = &world.createObject("Canvas");
    canvas->addComponent<bv::ui::Canvas>();
    bv::Object& s = world.createObject("Sound");
    sound = &s.addComponent<SoundManager>();
  }
  ~UiRig() {
    SettingBBUIButton::isClickAvaiable = true;
    anim::AnimatorSettings::ignoreTimeScale = true;
  }

  // A shared preset under that name, as the scene would load it.
  std::shared_ptr<const anim::UIAnimationPreset> preset(const std::string& name,
                                                        std::optional<anim::UIAnimation> a) {
    auto p = std::make_shared<anim::UIAnimationPreset>(anim::UIAnimationPreset{name, std::move(a)});
    world.resources().add<anim::UIAnimationPreset>(std::string(anim::kPresetFolder) + name, p);
    return anim::loadPreset(world.resources(), name);
  }

  // An inactive element with a rect, so components can be set up before they wake.
  bv::Object& element(const std::string& name, bv::Vec2 pos = {0, 0}, bv::Vec2 size = {300, 160}) {
    bv::Object& o = canvas->addChild(name);
    o.setActive(false);
    o.addComponent<bv::ui::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    o.addComponent<bv::ui::Image>().setColor({0.3f, 0.6f, 0.9f, 1});
    return o;
  }

  // The screen point over an element's centre.
  bv::Vec2 screenOf(bv::Object& o) {
    const auto* c = canvas->getComponent<bv::ui::Canvas>();
    return c->canvasToScreen(o.getComponent<bv::ui::RectTransform>()->worldBounds().center());
  }

  int frame() const { return static_cast<int>(const_cast<bv::World&>(world).clock().frame()); }
  void frames(int n = 1) { bv::runFrames(world, platform, n); }
  // Runs until the clock's frame counter reaches n.
  void untilFrame(int n) {
    while (frame() < n) frames();
  }
  int clicks() const {
    int n = 0;
    for (const auto& p : sound->history()) n += p.name == "Click";
    return n;
  }

  bv::World world;
  bv::HeadlessPlatform platform;
  bv::ScriptedInput input{world};
  bv::Object* canvas = nullptr;
  SoundManager* sound = nullptr;
};

}  // namespace brightvale::test
