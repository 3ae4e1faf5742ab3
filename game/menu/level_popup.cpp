#include "game/menu/level_popup.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/config/config.h"
#include "game/menu/menu_manager.h"
#include "game/play/game_play_manager.h"
#include "game/popups/achievements/blocker_popup.h"
#include "game/popups/common/popup_services.h"
#include "game/popups/shop/shop_wiring.h"
#include "game/services/ad_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

using bv::Object;
namespace ui = bv::ui;
using namespace wiring;

constexpr const char* kFile = "screens/level_popup";
constexpr const char* kCellFile = "screens/level_cell";
// Rows kept above the current level's row when the list opens, so it sits in view.
constexpr int kRowsAboveCurrent = 2;

}  // namespace

// --- a cell ---------------------------------------------------------------------------------

void ItemLevel::Start() {
  if (bound_ || !btnLevel) return;
  bound_ = true;
  btnLevel->OnPointerClickCallBack_Completed.add([this] { TouchLevel(); });
  btnLevel->OnPointerClickCallBack_Refused.add([this] { TouchLocked(); });
}

std::string ItemLevel::LockedMessage(int level) {
  return "Finish level " + std::to_string(level - 1) + " to unlock level " + std::to_string(level);
}

void ItemLevel::TouchLocked() { PopupServices{}.AddNotification(LockedMessage(infoLevel.level)); }

void ItemLevel::SetInitItemLevel(const InfoLevel& info) {
  infoLevel = info;
  ShowInfoLevel();
}

void ItemLevel::ShowInfoLevel() {
  const LevelCellLook look = DrawLevelCell(infoLevel, Config::currLevel, Config::isHackMode);
  if (btnLevel) btnLevel->Interactable(look.open);
  // The level to play next stands out in green.
  if (auto* face = object().getComponent<ui::Image>())
    face->setSprite(infoLevel.level == Config::currLevel ? "UI/button_green" : "UI/button_orange");
  if (iconLock) iconLock->setActive(!look.open);
  if (txtLockedLevel) txtLockedLevel->setText(std::to_string(infoLevel.level));
  if (txtLevel) {
    txtLevel->object().setActive(look.open);
    txtLevel->setText(std::to_string(infoLevel.level));
  }
  for (size_t i = 0; i < listStars.size(); ++i) {
    ui::Image* star = listStars[i].get();
    if (!star) continue;
    star->object().setActive(look.open);
    star->setSprite(static_cast<int>(i) < look.starsOn ? spriteStar_On : spriteStar_Off);
  }
}

bool OpenBlockerIfBlocked(bv::World& w, int level, int haveStars) {
  const int missing = MissingStars(level, StarBlockers::Current(), haveStars);
  if (missing <= 0) return false;
  if (MenuManager::instance)
    MenuManager::instance->OpenBlockerPopup(missing);
  else
    ShowBlockerPopup(w, missing);
  if (BlockPopup::instance) BlockPopup::instance->SetBlockedLevel(level, haveStars, haveStars + missing);
  return true;
}

void ItemLevel::TouchLevel() {
  LevelPopup* popup = LevelPopup::instance;
  const int have = popup ? popup->TotalStars() : 0;
  if (OpenBlockerIfBlocked(world(), infoLevel.level, have)) return;
  if (AdManager::Instance) AdManager::Instance->ShowInterstitial();
  if (popup) popup->SelectLevel(infoLevel);
}

// --- the popup ------------------------------------------------------------------------------

void LevelPopup::Start() {
  if (bound_) return;
  bound_ = true;
  if (btnClose) closeHandler_ = btnClose->OnPointerClickCallBack_Completed.add([this] { TouchClose(); });
  if (popup) hideHandler_ = popup->HideBehavior.onCallback_Completed.add([this] { HidePopup_Finished(); });
}

void LevelPopup::OnDestroy() {
  sceneInstance_.release();
  if (!bound_) return;
  if (btnClose) btnClose->OnPointerClickCallBack_Completed.remove(closeHandler_);
  if (popup) popup->HideBehavior.onCallback_Completed.remove(hideHandler_);
}

int LevelPopup::TotalStars() const {
  return MenuManager::instance ? MenuManager::instance->TotalStars : totalStars;
}

void LevelPopup::OnEnable() {
  bv::tw::delayedCall(object(), 0.5, [this] { UpdateGrid(); });
}

void LevelPopup::ShowLevelPopup() {
  object().setActive(true);
  Start();
  // Filled at once too (the grid is awake now), so the panel never slides in empty.
  UpdateGrid();
  ScrollToCurrent();
  InitViews();
}

void LevelPopup::InitViews() {
  Show(lockGroup.get(), false);
  Show(popup ? &popup->object() : nullptr, false);
  Show(btnClose ? &btnClose->object() : nullptr, false);
  bv::tw::sequence(object())
      .InsertCallback(0.01,
                      [this] {
                        if (popup) popup->ShowView();
                      })
      .InsertCallback(0.4, [this] {
        if (!btnClose) return;
        if (auto* v = btnClose->object().getComponent<BBUIView>())
          v->ShowView();
        else
          btnClose->object().setActive(true);
      });
}

void LevelPopup::UpdateGrid() { RetrieveDataAndUpdate(Config::MAX_LEVEL); }

void LevelPopup::RetrieveDataAndUpdate(int count) {
  count = std::clamp(count, 0, Config::MAX_LEVEL);
  Data.clear();
  Data.reserve(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) {
    auto it = Config::currDic_LevelStars.find(k);
    Data.push_back({k, it != Config::currDic_LevelStars.end() ? it->second : 0});
  }
  if (!grid) return;
  if (grid->itemCount() != count)
    grid->setItemCount(count);
  else
    grid->refresh();
}

void LevelPopup::ScrollToCurrent() {
  if (!grid) return;
  const int current = std::clamp(Config::currLevel, 1, Config::MAX_LEVEL);
  const int row = (current - 1) / std::max(1, grid->columns());
  grid->jumpTo(std::max(0, row - kRowsAboveCurrent) * grid->columns());
}

void LevelPopup::Bind(Object& cell, int index) {
  if (index < 0 || index >= static_cast<int>(Data.size())) return;
  Object* view = cell.find("itemLevelView");
  if (!view) view = &cell;
  auto* item = view->getComponent<ItemLevel>();
  if (!item) {
    bv::World& w = world();
    item = AddConfigured<ItemLevel>(view, [&](ItemLevel& it) {
      it.txtLevel = Find<ui::Text>(*view, "Number", kCellFile);
      it.iconLock = FindObject(*view, "Lock", kCellFile);
      it.txtLockedLevel = Find<ui::Text>(*view, "Lock/Number", kCellFile);
      for (const char* s : {"Stars/Star1", "Stars/Star2", "Stars/Star3"})
        it.listStars.emplace_back(Find<ui::Image>(*view, s, kCellFile));
      it.btnLevel = AddButton(w, view);
    });
  }
  item->SetInitItemLevel(Data[static_cast<size_t>(index)]);
  Data[static_cast<size_t>(index)] = item->Drawn();
}

void LevelPopup::SelectLevel(const InfoLevel& info) {
  if (typeAction == LEVELPOPUP_ACTION_TYPE::SelectLevel && popup && popup->IsHiding()) return;
  infoLevelSelect = info;
  typeAction = LEVELPOPUP_ACTION_TYPE::SelectLevel;
  Show(lockGroup.get(), true);
  if (popup && popup->object().activeInHierarchy())
    popup->HideView();
  else
    HidePopup_Finished();
}

void LevelPopup::TouchClose() {
  typeAction = LEVELPOPUP_ACTION_TYPE::Close;
  Show(lockGroup.get(), true);
  if (popup && popup->object().activeInHierarchy())
    popup->HideView();
  else
    HidePopup_Finished();
  GamePlayManager* play = GamePlayManager::instance;
  if (play && play->isActiveAndEnabled()) play->SetUnPause();
}

void LevelPopup::HidePopup_Finished() {
  if (typeAction == LEVELPOPUP_ACTION_TYPE::SelectLevel) {
    Config::isSelectLevel = true;
    Config::currSelectLevel = infoLevelSelect.level;
    bv::log::info("Level ", infoLevelSelect.level, " chosen");
    world().scenes().load("Play");
  }
  object().setActive(false);
}

void LevelPopup::UpdateStars(int starsAmount) {
  totalStars = starsAmount;
  if (txtCounStar)
    txtCounStar->setText(std::to_string(starsAmount) + "/" + std::to_string(Config::MAX_LEVEL * 3));
}

LevelPopup* BuildLevelPopup(bv::World& w) {
  Object* root = ui::instantiateLayout(w, kFile);
  if (!root) {
    bv::log::error("Menu: ", kFile, " did not build; levels are chosen only by playing on");
    return nullptr;
  }
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  root->setActive(false);
  Object& r = *root;
  auto& popup = r.addComponent<LevelPopup>();
  popup.lockGroup = FindObject(r, "Lock", kFile);
  popup.popup = AddView(w, FindObject(r, "Panel", kFile), "PopupShow", "PopupHide");
  popup.btnClose = AddButton(w, FindObject(r, "Panel/BtnClose", kFile));
  AddView(w, popup.btnClose ? &popup.btnClose->object() : nullptr, "ZoomIn");
  popup.txtCounStar = Find<ui::Text>(r, "Panel/Stars/Text", kFile);
  popup.grid = Find<ui::RecyclingGrid>(r, "Panel/List", kFile);
  if (popup.grid) popup.grid->setBind([p = &popup](Object& cell, int index) { p->Bind(cell, index); });
  popup.UpdateStars(Config::GetCountStars());
  return &popup;
}

}  // namespace brightvale
