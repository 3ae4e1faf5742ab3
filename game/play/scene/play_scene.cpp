#include "game/play/scene/play_scene.h"

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/play/button_item_lock_manager.h"
#include "game/play/game_play_manager.h"
#include "game/play/keyboard_play.h"
#include "game/play/play_board_fit.h"
#include "game/play/play_flows.h"
#include "game/play/star_group.h"
#include "game/popups/common/notification_popup.h"
#include "game/popups/in_play/popup_play_flows.h"
#include "game/services/ad_manager.h"
#include "game/services/ad_services.h"
#include "game/sound/music_manager.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_players.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/key_focus.h"
#include "game/ui/key_shortcuts.h"
#include "game/ui/options_look.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

using bv::Object;
namespace ui = bv::ui;

// World units: the 9:16 design shows 19.2 units of height, 10.8 of width.
constexpr float kDesignHalfHeight = 9.6f;
// Below the tutorial tiles (layer "Tut") and above every floor and flying tile.
constexpr int kTut1DimOrder = -1000;
const bv::Color kTut1Dim{0.043f, 0.086f, 0.149f, 0.65f};

// The coin count of the top bar, kept current by the coin change event.
class CoinLabel : public bv::Behaviour<CoinLabel> {
 public:
  ui::Ref<ui::Text> text;

 protected:
  void Start() override {
    Show(Config::GetCoin());
    handler_ = Config::OnChangeCoin.add([this](int coins) { Show(coins); });
  }
  void OnDestroy() override {
    if (handler_) Config::OnChangeCoin.remove(handler_);
  }

 private:
  void Show(int coins) {
    if (text) text->setText(std::to_string(coins));
  }
  int handler_ = 0;
};

// While the first tutorial is up: the board is dimmed in the world (its tutorial tiles and
// the bar draw above the dimmer) and the screen's bars fade into it, so the overlay has no
// seams where world and screen meet.
class TutorialDimmer : public bv::Behaviour<TutorialDimmer> {
 public:
  std::vector<ObjectLink> fade;
  ObjectLink worldDim;
  float alpha = 0.3f;

 protected:
  void OnEnable() override { Apply(true); }
  void OnDisable() override { Apply(false); }

 private:
  void Apply(bool on) {
    if (worldDim) worldDim->setActive(on);
    for (const ObjectLink& o : fade) {
      if (!o) continue;
      auto* g = o->getComponent<ui::CanvasGroup>();
      if (!g) g = &o->addComponent<ui::CanvasGroup>();
      g->setAlpha(on ? alpha : 1.0f);
    }
  }
};

// Keeps a sprite just over the camera's view: a far larger quad costs the software
// renderer its whole area on every frame.
class CoverCameraView : public bv::Behaviour<CoverCameraView> {
 protected:
  void OnEnable() override { Fit(); }
  void LateUpdate() override { Fit(); }

 private:
  void Fit() {
    auto* r = object().getComponent<bv::SpriteRenderer>();
    if (!r) return;
    const bv::Camera& cam = world().camera();
    constexpr float kMargin = 0.5f;  // world units past each edge
    r->setSize({2 * (cam.halfWidth() + kMargin), 2 * (cam.halfHeight + kMargin)});
    const bv::Vec3 at = object().transform().position();
    object().transform().setPosition({cam.center.x, cam.center.y, at.z});
  }
};

// Sets a component up before it wakes, as a scene file would have it.
template <class T, class Configure>
T* AddConfigured(Object* o, Configure&& configure) {
  if (!o) return nullptr;
  const bool active = o->activeSelf();
  o->setActive(false);
  T& c = o->addComponent<T>();
  configure(c);
  o->setActive(active);
  return &c;
}

template <class T>
T* Find(Object& root, const char* path) {
  Object* o = root.find(path);
  T* c = o ? o->getComponent<T>() : nullptr;
  if (!c) bv::log::warn("screens/play: '", path, "' is missing or lacks its component");
  return c;
}

Object* FindObject(Object& root, const char* path) {
  Object* o = root.find(path);
  if (!o) bv::log::warn("screens/play: '", path, "' is missing");
  return o;
}

BBUIView* AddView(bv::World& w, Object* o, const char* showPreset) {
  return AddConfigured<BBUIView>(o, [&](BBUIView& v) {
    v.UseShowBehavior = true;
    v.ShowBehavior.uIAnimationData = ui::anim::loadPreset(w.resources(), showPreset);
  });
}

BBUIButton* AddButton(bv::World& w, Object* o) {
  return AddConfigured<BBUIButton>(o, [&](BBUIButton& b) {
    b.UseOnPointerClick = true;
    b.OnPointerClick_BBUIButtonBehavior.ButtonAnimationType = ui::anim::ButtonAnimationType::Punch;
    b.OnPointerClick_BBUIButtonBehavior.uiAnimationData =
        ui::anim::loadPreset(w.resources(), "ButtonPunchScale");
  });
}

void AddLockLook(Object* button) {
  if (!button) return;
  auto& lock = button->addComponent<ButtonItemLockManager>();
  for (const char* n : {"LockShade", "LockIcon", "LockLevel"})
    if (Object* o = button->find(n)) lock.listObj_Locks.emplace_back(o);
  for (const char* n : {"Icon", "Badge"})
    if (Object* o = button->find(n)) lock.listObj_Opens.emplace_back(o);
}

void EnsureServices(bv::World& w) {
  if (!SoundManager::instance) CreateSoundManager(w);
  if (!MusicManager::instance) CreateMusicManager(w).PlayMusicBG();
  InstallAdServices(w);
  EnsureNotificationPopup(w);
}

Object& BuildWorldSide(bv::World& w) {
  Object& root = w.createObject("World");
  // Taller than the design: phones longer than 9:16 see background above and below.
  Object& bg = root.addChild("Background");
  auto& r = bg.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite("UI/bg_play"));
  r.setSize({2 * kDesignHalfHeight * 0.5625f, 2 * kDesignHalfHeight * 1.25f});
  r.setSortingOrder(-1000);
  bg.addComponent<BackgroundFitAll>();

  Object& camera = root.addChild("Camera");
  AddConfigured<CameraFitWidth>(&camera, [](CameraFitWidth& fit) {
    fit.initialSize = kDesignHalfHeight;
    fit.keepHeightWhenWider = true;  // the whole design shows on every window shape
  });

  Object& dim = root.addChild("Tut1Dim");
  auto& d = dim.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite("UI/dim"));
  d.setColor(kTut1Dim);
  d.setSortingLayer("Tut");
  d.setSortingOrder(kTut1DimOrder);
  dim.addComponent<CoverCameraView>();
  dim.setActive(false);
  return dim;
}

}  // namespace

GamePlayManager* BuildPlayScene(bv::World& w, std::shared_ptr<PlayFlows> flows) {
  EnsureServices(w);
  Object& tut1Dim = BuildWorldSide(w);

  Object* screen = ui::instantiateLayout(w, "screens/play");
  if (!screen) {
    // Still playable without its screen: the board alone, the controller behind it.
    bv::log::error("Play: screens/play did not build; the level is played without its screen");
    screen = &w.createObject("Play");
  }
  // Fitted before the controller measures anything on it.
  screen->addComponent<CanvasScaler>();
  screen->addComponent<BBCanvasScaler>();
  InstallKeyShortcuts(w);
  InstallKeyFocus(w);
  EnsureOptionsLook(w);

  Object& s = *screen;
  const bool hasLayout = s.find("Footer") != nullptr;
  auto& gpm = s.addComponent<GamePlayManager>();
  gpm.isSceneController = true;
  if (!flows) {
    if (hasLayout)
      flows = BuildPlayPopups(w, s);
    else
      flows = std::make_shared<StandInPlayFlows>();
  }
  gpm.flows = flows;
  s.addComponent<KeyboardPlay>().play = &gpm;

  if (hasLayout) {
    gpm.btnPause = AddButton(w, FindObject(s, "TopBar/BtnPause"));
    gpm.btnUndo = AddButton(w, FindObject(s, "Footer/BtnUndo"));
    gpm.btnSuggest = AddButton(w, FindObject(s, "Footer/BtnSuggest"));
    gpm.btnShuffle = AddButton(w, FindObject(s, "Footer/BtnShuffle"));
    gpm.btnSkip = AddButton(w, FindObject(s, "Footer/BtnSkip"));
    for (const char* b :
         {"TopBar/BtnPause", "Footer/BtnUndo", "Footer/BtnSuggest", "Footer/BtnShuffle", "Footer/BtnSkip"})
      AddView(w, s.find(b), "ZoomIn");
    for (const char* b : {"Footer/BtnUndo", "Footer/BtnSuggest", "Footer/BtnShuffle"}) AddLockLook(s.find(b));

    gpm.txtUndoCount = Find<ui::Text>(s, "Footer/BtnUndo/Badge/Count");
    gpm.txtSuggestCount = Find<ui::Text>(s, "Footer/BtnSuggest/Badge/Count");
    gpm.txtShuffleCount = Find<ui::Text>(s, "Footer/BtnShuffle/Badge/Count");
    gpm.txtUndoAdd = Find<ui::Text>(s, "Footer/BtnUndo/Badge/Add");
    gpm.txtSuggestAdd = Find<ui::Text>(s, "Footer/BtnSuggest/Badge/Add");
    gpm.txtShuffleAdd = Find<ui::Text>(s, "Footer/BtnShuffle/Badge/Add");
    gpm.objUndoBG = FindObject(s, "Footer/BtnUndo/Badge");
    gpm.objSuggestBG = FindObject(s, "Footer/BtnSuggest/Badge");
    gpm.objShuffleBG = FindObject(s, "Footer/BtnShuffle/Badge");
    gpm.skipCount = Find<ui::Text>(s, "Footer/BtnSkip/Badge/Count");

    gpm.txtLevel = Find<ui::Text>(s, "TopBar/Level/Text");
    AddView(w, s.find("TopBar/Level"), "DropIn");
    gpm.bgFooter = FindObject(s, "Footer/BgFooter");
    AddView(w, gpm.bgFooter.get(), "SlideInBottom");
    gpm.lockGroup = FindObject(s, "Lock");
    gpm.slotBGTranform = FindObject(s, "PlayArea/SlotBG");
    gpm.tut1Obj = FindObject(s, "Tut1");
    if (gpm.tut1Obj) {
      auto& dimmer = gpm.tut1Obj->addComponent<TutorialDimmer>();
      dimmer.worldDim = &tut1Dim;
      for (const char* bar : {"TopBar", "Footer"})
        if (Object* o = s.find(bar)) dimmer.fade.emplace_back(o);
    }
    gpm.tut2Obj = FindObject(s, "Footer/Tut2");
    gpm.tut3Obj = FindObject(s, "Footer/Tut3");
    gpm.tut4Obj = FindObject(s, "Footer/Tut4");

    if (Object* meter = FindObject(s, "TopBar/StarMeter")) {
      gpm.starGroup = AddConfigured<StarGroup>(meter, [&](StarGroup& g) {
        g.listStars = {Find<ui::Image>(s, "TopBar/StarMeter/Star1"),
                       Find<ui::Image>(s, "TopBar/StarMeter/Star2"),
                       Find<ui::Image>(s, "TopBar/StarMeter/Star3")};
        g.imgProgress = Find<ui::Image>(s, "TopBar/StarMeter/Fill");
        g.spriteStar_Dark = w.system<bv::RenderSystem>().sprite("Icon/star_empty");
      });
      AddView(w, meter, "ZoomIn");
    }
    if (Object* coins = FindObject(s, "TopBar/Coins"))
      coins->addComponent<CoinLabel>().text = Find<ui::Text>(s, "TopBar/Coins/Text");
  }
  if (!gpm.starGroup) gpm.starGroup = &s.addComponent<StarGroup>();

  auto& fit = s.addComponent<PlayBoardFit>();
  if (hasLayout) {
    fit.boardArea = Find<ui::RectTransform>(s, "PlayArea/BoardArea");
    fit.slotAnchor = gpm.slotBGTranform;
  }
  gpm.boardFit = &fit;
  return &gpm;
}

void RegisterPlayScene(bv::World& world, const PlaySceneOptions& options) {
  if (options.level > 0) {
    Config::isSelectLevel = true;
    Config::currSelectLevel = options.level;
  }
  world.scenes().add("Play", [](bv::World& w) { BuildPlayScene(w); });
}

}  // namespace brightvale
