#include "app/demo/ui_demo_scene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/anim/preset_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/count_down.h"
#include "game/ui/entrance_effects.h"
#include "game/ui/looping_effects.h"
#include "game/ui/screen_fitting.h"

namespace brightvale::demo {
namespace {

using bv::Object;
using bv::Vec2;
namespace ui = bv::ui;
namespace anim = bv::ui::anim;

// World units: the 9:16 design shows 19.2 units of height, 10.8 of width.
constexpr float kDesignHalfHeight = 9.6f;
const bv::Color kInk{0.42f, 0.29f, 0.16f, 1};

// The frame of the screen: a top bar with the spin countdown, a subtitle, a bottom bar
// with the window's facts and the outline of the 1080 x 1920 design area. Bars anchor to
// the window's edges, so on tall phones they move into the margins.
const char* kFrame = R"({
  "name": "UIDemo",
  "components": [{"type": "Canvas", "sortOrder": 0}],
  "styles": {
    "title": {"size": 64, "align": "center", "valign": "middle", "outline": {"color": "#6B3A12", "width": 4}},
    "note": {"size": 36, "align": "center", "valign": "middle", "wrap": false,
             "shadow": {"color": "#00000066", "offset": [0, 3]}}
  },
  "objects": [
    {"name": "DesignArea", "rect": {"size": [1080, 1920]}, "children": [
      {"name": "Top", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 4]},
       "components": [{"type": "Image", "color": "#FFFFFF80", "raycastTarget": false}]},
      {"name": "Bottom", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [0, 4]},
       "components": [{"type": "Image", "color": "#FFFFFF80", "raycastTarget": false}]},
      {"name": "Left", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [4, 0]},
       "components": [{"type": "Image", "color": "#FFFFFF80", "raycastTarget": false}]},
      {"name": "Right", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 0.5], "size": [4, 0]},
       "components": [{"type": "Image", "color": "#FFFFFF80", "raycastTarget": false}]}
    ]},
    {"name": "TopBar", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 170]},
     "components": [{"type": "Image", "color": "#2E6FB0E6"}],
     "children": [
       {"name": "Title", "rect": {"stretch": true},
        "components": [{"type": "Text", "text": "UI Demo", "style": "title", "color": "#FFF4D6"}]},
       {"name": "Coin", "rect": {"anchor": [0, 0.5], "pos": [90, 0], "size": [96, 96]},
        "components": [{"type": "Image", "sprite": "Icon/coin", "preserveAspect": true}]},
       {"name": "Spin", "rect": {"anchor": [1, 0.5], "pivot": [1, 0.5], "pos": [-30, 0], "size": [300, 110]},
        "children": [
          {"name": "Ring", "rect": {"anchor": [0, 0.5], "pivot": [0, 0.5], "size": [100, 100]},
           "components": [{"type": "Image", "sprite": "UI/circle", "color": "#00000040"}],
           "children": [{"name": "Fill", "components": [{"type": "Image", "sprite": "UI/circle", "color": "#FFC23A",
                                                          "imageType": "Filled", "fillMethod": "Radial360",
                                                          "fillOrigin": "Top"}]}]},
          {"name": "Time", "rect": {"anchor": [1, 0.5], "pivot": [1, 0.5], "size": [190, 80]},
           "components": [{"type": "Text", "text": "00:00:00", "size": 40, "align": "right", "valign": "middle",
                           "wrap": false, "color": "#FFFFFF"}]}
        ]}
     ]},
    {"name": "Subtitle", "rect": {"anchor": [0.5, 0.5], "pos": [0, 735], "size": [1000, 60]},
     "components": [{"type": "Text", "text": "Views: each preset shows and hides in turn", "style": "note",
                     "color": "#FFFFFF"}]},
    {"name": "ButtonsTitle", "rect": {"anchor": [0.5, 0.5], "pos": [0, -300], "size": [1000, 60]},
     "components": [{"type": "Text", "text": "Buttons: taps 0, actions 0", "style": "note", "color": "#FFFFFF"}]},
    {"name": "Offer", "rect": {"anchor": [0.5, 0.5], "pos": [-130, -770], "size": [500, 60]},
     "components": [{"type": "Text", "text": "Offer ends in", "style": "note", "align": "right", "color": "#FFF4D6"}]},
    {"name": "OfferTime", "rect": {"anchor": [0.5, 0.5], "pos": [260, -770], "size": [260, 60]},
     "components": [{"type": "Text", "text": "", "style": "note", "align": "left", "color": "#FFE070"}]},
    {"name": "BottomBar", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [0, 120]},
     "components": [{"type": "Image", "color": "#1F3F66E6"}],
     "children": [
       {"name": "Info", "rect": {"stretch": true},
        "components": [{"type": "Text", "text": "", "style": "note", "color": "#FFFFFF"}]}
     ]}
  ]
})";

struct CardSpec {
  const char* title;
  const char* show;
  const char* hide;
};

const CardSpec kCards[] = {
    {"Popup", "PopupShow", "PopupHide"},
    {"Fade", "FadeIn", "FadeOut"},
    {"Zoom", "ZoomIn", "ZoomOut"},
    {"Slide up", "SlideInBottom", "SlideOutBottom"},
    {"Slide down", "SlideInTop", "SlideOutTop"},
    {"Slide across", "SlideInLeft", "SlideOutRight"},
    {"Spin", "SpinIn", "SpinOut"},
    {"Drop", "DropIn", "FadeOut"},
    {"Missing", "NoSuchPreset", "NoSuchPreset"},
};

struct ButtonDef {
  const char* label;
  const char* sprite;
  const char* preset;
  anim::ButtonAnimationType type;
};

const ButtonDef kButtons[] = {
    {"Punch", "UI/button_green", "ButtonPunchScale", anim::ButtonAnimationType::Punch},
    {"Wobble", "UI/button_orange", "ButtonPunchRotate", anim::ButtonAnimationType::Punch},
    {"Hop", "UI/button_blue", "ButtonPunchMove", anim::ButtonAnimationType::Punch},
    {"Press", "UI/button_green", "ButtonStatePress", anim::ButtonAnimationType::State},
};

const char* visibilityName(VisibilityState s) {
  switch (s) {
    case VisibilityState::Visible:
      return "Visible";
    case VisibilityState::NotVisible:
      return "NotVisible";
    case VisibilityState::Hiding:
      return "Hiding";
    case VisibilityState::Showing:
      return "Showing";
  }
  return "?";
}

Object& rectChild(Object& parent, const std::string& name, Vec2 pos, Vec2 size) {
  Object& o = parent.addChild(name);
  o.addComponent<ui::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return o;
}

ui::Text& label(Object& o, const std::string& text, int size, bv::Color color) {
  auto& t = o.addComponent<ui::Text>();
  t.setText(text);
  t.editStyle().size = size;
  t.editStyle().hAlign = bv::HAlign::Center;
  t.editStyle().vAlign = bv::VAlign::Middle;
  t.editStyle().wrap = false;
  t.setColor(color);
  t.setRaycastTarget(false);
  return t;
}

ui::Image& image(Object& o, const std::string& sprite, bv::Color color = {1, 1, 1, 1}) {
  auto& img = o.addComponent<ui::Image>(sprite);
  img.setColor(color);
  return img;
}

// Each card hides and shows again on its own beat; labels follow the visibility. Buttons
// are tapped in turn so their feedback shows without a player.
class UIDemoDriver : public bv::Behaviour<UIDemoDriver> {
 public:
  struct Card {
    BBUIView* view;
    ui::Text* state;
  };
  std::vector<Card> cards;
  std::vector<BBUIButton*> buttons;
  ScaleTransision* badge = nullptr;
  AnimUIMove* hand = nullptr;
  ui::Text* info = nullptr;

 protected:
  void Start() override {
    for (size_t i = 0; i < cards.size(); ++i) startCoroutine(CycleCard(cards[i].view, 0.4 + 0.22 * i));
    startCoroutine(TapButtons());
    startCoroutine(ReplayEffects());
  }

  void LateUpdate() override {
    for (const Card& c : cards) c.state->setText(visibilityName(c.view->Visibility()));
    if (!info) return;
    const Vec2 s = ScreenFit::ScreenSize(world());
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.0f x %.0f  |  canvas matches %s  |  camera %.2f", s.x, s.y,
                  s.x / s.y > 0.5625f ? "height" : "width", world().camera().halfHeight);
    info->setText(buf);
  }

 private:
  bv::Routine CycleCard(BBUIView* view, double offset) {
    co_await bv::WaitSeconds{offset};
    for (;;) {
      view->HideView();
      co_await bv::WaitSeconds{1.1};
      view->ShowView();
      co_await bv::WaitSeconds{1.5};
    }
  }

  bv::Routine TapButtons() {
    for (size_t i = 0;; i = (i + 1) % buttons.size()) {
      co_await bv::WaitSeconds{0.45};
      buttons[i]->OnPointerClick();
    }
  }

  bv::Routine ReplayEffects() {
    for (;;) {
      co_await bv::WaitSeconds{2.0};
      if (badge) badge->Disable();
      co_await bv::WaitSeconds{0.5};
      if (badge) badge->object().setActive(true);
      if (hand) hand->StartAnimation();
    }
  }
};

void buildWorld(bv::World& w) {
  Object& world = w.createObject("World");
  // Taller than the design, so phones longer than 9:16 still see background above and
  // below (the camera keeps the width there); wider windows scale it up.
  Object& bg = world.addChild("Background");
  auto& r = bg.addComponent<bv::SpriteRenderer>(w.system<bv::RenderSystem>().sprite("UI/bg_menu"));
  r.setSize({2 * kDesignHalfHeight * 0.5625f, 2 * kDesignHalfHeight * 1.25f});
  r.setSortingOrder(-100);
  bg.addComponent<BackgroundFitAll>();

  // Scene data is set before the component wakes, as a loaded scene would have it.
  Object& camera = world.addChild("Camera");
  camera.setActive(false);
  auto& fit = camera.addComponent<CameraFitWidth>();
  fit.initialSize = kDesignHalfHeight;
  fit.keepHeightWhenWider = true;  // desktop windows: world and canvas line up on every shape
  camera.setActive(true);

  // A strip of tiles across the design's width: the camera keeps it edge to edge.
  for (int k = 0; k < 8; ++k) {
    Object& tile = world.addChild("Tile" + std::to_string(k + 1));
    tile.transform().setLocal({(k - 3.5f) * 1.3f, -1.75f, 0}, 0, {1.05f, 1.05f, 1});
    auto& face = tile.addChild("bg").addComponent<bv::SpriteRenderer>(
        w.system<bv::RenderSystem>().sprite("Tile/face"));
    face.setSortingOrder(k);
    auto& pic = tile.addChild("icon").addComponent<bv::SpriteRenderer>(
        w.system<bv::RenderSystem>().sprite("Sprite/fruits/" + std::to_string(k * 2 + 3)));
    pic.setSortingOrder(k + 10);
  }
}

void buildCards(bv::World& w, Object& root, UIDemoDriver& driver) {
  Object& grid = rectChild(root, "Cards", {0, 320}, {1080, 760});
  int i = 0;
  for (const CardSpec& c : kCards) {
    const Vec2 at{-340.0f + 340.0f * static_cast<float>(i % 3), 250.0f - 255.0f * static_cast<float>(i / 3)};
    Object& slot = rectChild(grid, c.title, at, {300, 240});
    Object& card = rectChild(slot, "Card", {0, 18}, {300, 200});
    card.setActive(false);  // set up before it wakes
    auto& panel = image(card, "UI/panel");
    panel.setType(ui::ImageType::Sliced);
    label(rectChild(card, "Title", {0, 58}, {290, 56}), c.title, 42, kInk);
    const bv::Color presetInk{0.55f, 0.40f, 0.25f, 1};
    label(rectChild(card, "ShowPreset", {0, -4}, {290, 40}), c.show, 32, presetInk);
    label(rectChild(card, "HidePreset", {0, -50}, {290, 40}), c.hide, 32, presetInk);

    auto& view = card.addComponent<BBUIView>();
    view.UseShowBehavior = view.UseHideBehavior = true;
    view.ShowBehavior.uIAnimationData = anim::loadPreset(w.resources(), c.show);
    view.HideBehavior.uIAnimationData = anim::loadPreset(w.resources(), c.hide);
    card.setActive(true);

    ui::Text& state = label(rectChild(slot, "State", {0, -108}, {300, 40}), "Visible", 32, {1, 1, 1, 1});
    state.editStyle().outline = {{0.1f, 0.15f, 0.25f, 1}, 3};
    driver.cards.push_back({&view, &state});
    ++i;
  }
}

void buildButtons(bv::World& w, Object& root, UIDemoDriver& driver, ui::Text& counter) {
  Object& row = rectChild(root, "Buttons", {0, -420}, {1080, 140});
  auto taps = std::make_shared<int>(0), actions = std::make_shared<int>(0);
  auto show = [&counter, taps, actions] {
    counter.setText("Buttons: taps " + std::to_string(*taps) + ", actions " + std::to_string(*actions));
  };
  int i = 0;
  for (const ButtonDef& def : kButtons) {
    Object& o = rectChild(row, def.label, {-390.0f + 260.0f * static_cast<float>(i), 0}, {230, 120});
    o.setActive(false);
    image(o, def.sprite).setType(ui::ImageType::Sliced);
    ui::Text& text = label(rectChild(o, "Label", {0, 6}, {220, 100}), def.label, 44, {1, 1, 1, 1});
    text.editStyle().shadow = {{0, 0, 0, 0.35f}, {0, 3}};
    auto& b = o.addComponent<BBUIButton>();
    b.UseOnPointerClick = true;
    b.OnPointerClick_BBUIButtonBehavior.ButtonAnimationType = def.type;
    b.OnPointerClick_BBUIButtonBehavior.uiAnimationData = anim::loadPreset(w.resources(), def.preset);
    b.OnPointerClickCallBack_Start.add([taps, show] {
      ++*taps;
      show();
    });
    BBUIButton* self = &b;
    const bool state = def.type == anim::ButtonAnimationType::State;
    b.OnPointerClickCallBack_Completed.add([actions, show, self, state] {
      ++*actions;
      show();
      if (state) self->resetToStartValues();  // the press is let go once its action ran
    });
    o.setActive(true);
    driver.buttons.push_back(&b);
    ++i;
  }
}

void buildEffects(bv::World& w, Object& root, UIDemoDriver& driver) {
  Object& row = rectChild(root, "Effects", {0, -610}, {1080, 220});
  row.setActive(false);
  auto& rowView = row.addComponent<BBUIView>();
  rowView.UseShowBehavior = true;
  rowView.ShowBehavior.uIAnimationData = anim::loadPreset(w.resources(), "ZoomIn");

  // A gift with a turning light behind it.
  Object& gift = rectChild(row, "Gift", {-380, 0}, {200, 200});
  Object& light = rectChild(gift, "Light", {0, 0}, {230, 230});
  image(light, "UI/sparkle", {1, 0.86f, 0.35f, 0.9f}).setRaycastTarget(false);
  image(rectChild(gift, "Icon", {0, 0}, {130, 130}), "Icon/gift").setPreserveAspect(true);
  auto& turn = gift.addComponent<BackLightRotateEffect>();
  turn.view = &rowView;
  turn.objBackLight = &light;

  // A star that pulses and wobbles.
  Object& star = rectChild(row, "Star", {-130, 0}, {150, 150});
  Object& starIcon = rectChild(star, "Icon", {0, 0}, {130, 130});
  image(starIcon, "Icon/star").setPreserveAspect(true);
  auto& pulse = star.addComponent<IconButtonEffect>();
  pulse.view = &rowView;
  pulse.iconEffect = &starIcon;

  // A chest with a notification badge that pops now and then, and one that grows in.
  Object& chest = rectChild(row, "Chest", {120, 0}, {150, 150});
  image(chest, "Icon/chest").setPreserveAspect(true);
  Object& badge = rectChild(chest, "Badge", {55, 55}, {60, 60});
  image(badge, "UI/badge");
  badge.addComponent<IconNotification>();
  Object& fresh = rectChild(chest, "New", {-50, -58}, {110, 48});
  image(fresh, "UI/button_orange").setType(ui::ImageType::Sliced);
  label(rectChild(fresh, "Label", {0, 2}, {110, 44}), "NEW", 32, {1, 1, 1, 1});
  driver.badge = &fresh.addComponent<ScaleTransision>();

  // A pointing hand that slides in.
  Object& hand = rectChild(row, "Hand", {380, 0}, {130, 130});
  image(hand, "HandGuide").setPreserveAspect(true);
  auto& move = hand.addComponent<AnimUIMove>();
  move.posFrom = {300, -30};
  move.posTo = {400, 10};
  move.timeMove = 0.6f;
  driver.hand = &move;

  row.setActive(true);
  rowView.ShowView();
}

}  // namespace

void buildUIDemoScene(bv::World& w) {
  buildWorld(w);

  auto tmpl = ui::parseLayout(kFrame, "UIDemo");
  if (!tmpl) {
    bv::log::error("UIDemo: the screen frame did not build");
    return;
  }
  Object* root = w.instantiate(*tmpl);
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  auto& driver = root->addComponent<UIDemoDriver>();

  buildCards(w, *root, driver);
  buildButtons(w, *root, driver, *root->find("ButtonsTitle")->getComponent<ui::Text>());
  buildEffects(w, *root, driver);

  auto& spin = root->find("TopBar/Spin")->addComponent<CountDownTimeGroup>();
  spin.UseText = true;
  spin.timeTxt = root->find("TopBar/Spin/Time")->getComponent<ui::Text>();
  spin.UseImage = true;
  spin.timeImg = root->find("TopBar/Spin/Ring/Fill")->getComponent<ui::Image>();
  CountDownTimeGroup* spinPtr = &spin;
  spin.InitCallBack([spinPtr](Config::COUNTDOWN_TIME_TYPE) {
    spinPtr->InitCountDownTimeGroup(90.5);
    spinPtr->StartCountDownTime();
  });
  spin.InitCountDownTimeGroup(90.5);
  spin.StartCountDownTime();

  Object* offer = root->find("OfferTime");
  offer->setActive(false);  // it writes on enable: set up first
  auto& fake = offer->addComponent<CountDownTimeGroupFake>();
  fake.txtTime = offer->getComponent<ui::Text>();
  offer->setActive(true);

  root->find("TopBar/Coin")->addComponent<IconNotification>();
  driver.info = root->find("BottomBar/Info")->getComponent<ui::Text>();
}

}  // namespace brightvale::demo
