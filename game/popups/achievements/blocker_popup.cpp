#include "game/popups/achievements/blocker_popup.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/text.h"
#include "game/popups/common/popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

namespace ui = bv::ui;
namespace pp = popup_parts;

constexpr const char* kFile = "screens/popup_blocker";

}  // namespace

std::string BlockPopup::Message(int requiredStar) {
  return "You need " + std::to_string(requiredStar) + (requiredStar == 1 ? " star" : " stars") +
         " to proceed further!";
}

void BlockPopup::SetBlockerParam(int requiredStar) {
  if (requiredStar <= 0) {
    bv::log::warn("Blocker: asked to show ", requiredStar, " missing stars; shown as 1");
    requiredStar = 1;
  }
  if (infoText) infoText->setText(Message(requiredStar));
}

void BlockPopup::SetBlockedLevel(int level, int haveStars, int starNeed) {
  if (txtTitle) txtTitle->setText("Level " + std::to_string(level));
  if (starNeed <= 0) {
    pp::SetShown(progress, false);
    return;
  }
  const int have = std::clamp(haveStars, 0, starNeed);
  pp::SetShown(progress, true);
  if (txtProgress) txtProgress->setText(std::to_string(have) + " / " + std::to_string(starNeed));
  if (progressFill) progressFill->setFillAmount(static_cast<float>(have) / static_cast<float>(starNeed));
}

void BlockPopup::Close() { object().setActive(false); }

void BlockPopup::OnEnable() {
  popup_parts::PlayAppear(object(), canvasGroup.get(), popup.get(), kAppearSeconds, kAppearFromScale);
}

// The level and the bar belong to one opening: the next may come without them.
void BlockPopup::OnDisable() {
  if (txtTitle) txtTitle->setText(kGenericTitle);
  pp::SetShown(progress, false);
}

BlockPopup* BuildBlockerPopup(bv::World& w) {
  bv::Object* root = ui::instantiateLayout(w, kFile);
  if (!root) {
    bv::log::error("Blocker: ", kFile, " did not build; blocked levels only log their missing stars");
    return nullptr;
  }
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  root->setActive(false);
  auto& p = root->addComponent<BlockPopup>();
  BlockPopup::instance = &p;  // asleep until first opened, and found before that
  bv::Object& r = *root;
  const auto owner = p.lifeToken();
  p.canvasGroup = root->getComponent<ui::CanvasGroup>();
  if (!p.canvasGroup) p.canvasGroup = &root->addComponent<ui::CanvasGroup>();
  p.popup = pp::FindObject(r, "Panel");
  p.infoText = pp::Find<ui::Text>(r, "Panel/Message");
  p.txtTitle = pp::Find<ui::Text>(r, "Panel/Ribbon/Title");
  p.progress = pp::FindObject(r, "Panel/Progress");
  p.txtProgress = pp::Find<ui::Text>(r, "Panel/Progress/Text");
  p.progressFill = pp::Find<ui::Image>(r, "Panel/Progress/Fill");
  p.btnClose = pp::AddButton(w, r, "Panel/BtnClose", owner, [&p] { p.Close(); });
  p.btnOk = pp::AddButton(w, r, "Panel/BtnOk", owner, [&p] { p.Close(); });
  pp::SetShown(p.progress, false);
  return &p;
}

BlockPopup* ShowBlockerPopup(bv::World& w, int requiredStar) {
  BlockPopup* p = BlockPopup::instance;
  if (!p || p->object().world() != &w) p = BuildBlockerPopup(w);
  if (!p) {
    bv::log::info("Blocker: ", requiredStar, " more stars needed");
    return nullptr;
  }
  if (!p->object().activeSelf()) {
    PlaySound(&SoundManager::PlaySound_Popup);
    p->object().setActive(true);
  }
  p->SetBlockerParam(requiredStar);
  return p;
}

}  // namespace brightvale
