#include "game/prototype/prototype_scene.h"

#include "engine/base/log.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/text.h"
#include "game/prototype/game_manager.h"
#include "game/prototype/prototype_prefabs.h"
#include "game/prototype/win_pop_up.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_players.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

using bv::Object;
namespace ui = bv::ui;
using prototype::GameManager;

// World units: the 9:16 design shows 19.2 units of height.
constexpr float kDesignHalfHeight = 9.6f;

// Sets a component up before it wakes, as a scene file would have it.
template <class T, class Configure>
T& AddConfigured(Object& o, Configure&& configure) {
  const bool active = o.activeSelf();
  o.setActive(false);
  T& c = o.addComponent<T>();
  configure(c);
  o.setActive(active);
  return c;
}

void BuildWorldSide(bv::World& w) {
  Object& root = w.createObject("World");
  Object& bg = root.addChild("Background");
  auto& r = bg.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite("UI/bg_play"));
  r.setSize({2 * kDesignHalfHeight * 0.5625f, 2 * kDesignHalfHeight * 1.25f});
  r.setSortingOrder(-1000);
  bg.addComponent<BackgroundFitAll>();
  Object& camera = root.addChild("Camera");
  AddConfigured<CameraFitWidth>(camera, [](CameraFitWidth& fit) {
    fit.initialSize = kDesignHalfHeight;
    fit.keepHeightWhenWider = true;
  });
}

// The popup's panel animates in; its button moves on to the next level.
Object* WireWinPopUp(bv::World& w, Object& screen) {
  Object* popup = screen.find("WinPopUp");
  if (!popup) {
    bv::log::warn("screens/prototype: 'WinPopUp' is missing; a won level shows no popup");
    return nullptr;
  }
  auto& win = popup->addComponent<prototype::WinPopUp>();
  if (Object* panel = popup->find("Panel")) {
    AddConfigured<BBUIView>(*panel, [&](BBUIView& v) {
      v.UseShowBehavior = true;
      v.ShowBehavior.uIAnimationData = ui::anim::loadPreset(w.resources(), "PopupShow");
    });
  }
  if (Object* next = popup->find("Panel/BtnNext")) {
    auto& button = AddConfigured<BBUIButton>(*next, [&](BBUIButton& b) {
      b.UseOnPointerClick = true;
      b.OnPointerClick_BBUIButtonBehavior.ButtonAnimationType = ui::anim::ButtonAnimationType::Punch;
      b.OnPointerClick_BBUIButtonBehavior.uiAnimationData =
          ui::anim::loadPreset(w.resources(), "ButtonPunchScale");
    });
    button.OnPointerClickCallBack_Completed.add([&win] { win.Next(); });
  } else {
    bv::log::warn("screens/prototype: 'WinPopUp/Panel/BtnNext' is missing");
  }
  return popup;
}

}  // namespace

prototype::GameManager* BuildPrototypeScene(bv::World& w, bool isTest) {
  if (!SoundManager::instance) CreateSoundManager(w);
  BuildWorldSide(w);

  Object* screen = ui::instantiateLayout(w, "screens/prototype");
  if (screen) {
    screen->addComponent<CanvasScaler>();
    screen->addComponent<BBCanvasScaler>();
  } else {
    bv::log::error("Prototype: screens/prototype did not build; the board is played without it");
  }

  // Level units to world units; the manager's own scale stays 1 so a level keeps its size.
  Object& board = w.createObject("PrototypeBoard");
  board.transform().setLocalScale({1 / prototype::kUnitsPerWorld, 1 / prototype::kUnitsPerWorld, 1});
  Object& managerObject = board.addChild("GameManager");
  return &AddConfigured<GameManager>(managerObject, [&](GameManager& gm) {
    gm.isTest = isTest;
    if (screen) {
      gm.winPopUp = WireWinPopUp(w, *screen);
      if (Object* t = screen->find("TopBar/Level/Text")) gm.txtLevel = t->getComponent<ui::Text>();
    }
  });
}

void RegisterPrototypeScene(bv::World& world) {
  prototype::RegisterPrototypeLevels(world);
  world.scenes().add("Prototype", [](bv::World& w) { BuildPrototypeScene(w); });
}

}  // namespace brightvale
