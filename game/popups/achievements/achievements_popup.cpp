#include "game/popups/achievements/achievements_popup.h"

#include <cstdint>

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/store/pref_store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/backend/playfab_manager.h"
#include "game/config/config.h"
#include "game/config/player_action.h"
#include "game/config/player_state.h"
#include "game/popups/common/popup_parts.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

using bv::Object;
namespace ui = bv::ui;
namespace pp = popup_parts;

constexpr const char* kFile = "screens/popup_achievements";
constexpr float kRowGap = 20;
constexpr float kListPadding = 14;

// The entries' texts, in display order: scene data, like the entries of a scene file.
const char* const kEntryTexts[] = {
    "First Steps",  "Warm Up",      "Tile Tamer",   "Sharp Eye",     "Fruit Collector",
    "Star Catcher", "Century Club", "Master Match", "Grand Harvest", "Brightvale Legend",
};

}  // namespace

// --- one entry ------------------------------------------------------------------------------

void Achievement::SetRecord(const PlayfabAchievementsData* record) {
  hasRecord = record != nullptr;
  if (!record) return;
  requiredlevel = record->levelNeed;
  requiredStar = record->starNeed;
  achievementIndex = record->Achievement;
}

void Achievement::SetAchievement() {
  unlocked_ = false;
  if (lockObject) lockObject->setActive(true);
  if (doneObject) doneObject->setActive(false);
  if (txtTitle) txtTitle->setText(achievementText);
  if (!lockText) return;
  lockText->setText(hasRecord ? "REACH LEVEL " + std::to_string(requiredlevel) + "\nGET " +
                                    std::to_string(requiredStar) + " STARS"
                              : "COMING\nSOON");
}

void Achievement::UnlockAchievement() {
  unlocked_ = true;
  if (lockObject) lockObject->setActive(false);
  if (doneObject) doneObject->setActive(true);
}

// --- the popup ------------------------------------------------------------------------------

std::string AchievementPopup::EventName(int achievementIndex) {
  return "Achievement_" + std::to_string(achievementIndex) + "_Unlocked";
}

std::string AchievementPopup::StoreKey(int achievementIndex) {
  return kKeyPrefix + std::to_string(achievementIndex);
}

void AchievementPopup::Open() {
  if (object().activeSelf()) return;
  PlaySound(&SoundManager::PlaySound_Popup);
  object().setActive(true);
}

void AchievementPopup::Close() { object().setActive(false); }

void AchievementPopup::OnEnable() {
  popup_parts::PlayAppear(object(), canvasGroup.get(), popup.get(), kAppearSeconds, kAppearFromScale);
  if (!evaluated_) EvaluateAchievements();
}

void AchievementPopup::EvaluateAchievements() {
  const PlayfabManager* backend = PlayfabManager::Instance;
  const int stars = backend ? backend->playerStars : 0;
  bool allRecords = true;
  for (size_t i = 0; i < achievements.size(); ++i) {
    Achievement* a = achievements[i].get();
    if (!a) continue;
    const PlayfabAchievementsData* record = backend ? backend->AchievementAt(i) : nullptr;
    a->SetRecord(record);
    a->SetAchievement();
    if (!record) {
      allRecords = false;
      continue;
    }
    if (Config::currLevel >= a->requiredlevel && stars >= a->requiredStar) {
      a->UnlockAchievement();
      Report(*a);
    }
  }
  if (!allRecords)
    bv::log::info("Achievements: ", backend ? backend->currentAchievements.size() : 0, " records for ",
                  achievements.size(), " entries; entries without one stay locked until the next opening");
  evaluated_ = allRecords;
  if (txtSummary)
    txtSummary->setText(std::to_string(UnlockedCount()) + " / " + std::to_string(achievements.size()) +
                        " unlocked");
}

int AchievementPopup::UnlockedCount() const {
  int n = 0;
  for (const auto& a : achievements) n += a && a->Unlocked();
  return n;
}

void AchievementPopup::Report(const Achievement& a) {
  bv::PrefStore* store = attachedPlayerState().store;
  const std::string key = StoreKey(a.achievementIndex);
  if (!store) {
    bv::log::warn("Achievements: no player store; ", key, " is not reported this run");
    return;
  }
  if (store->getInt(key).value_or(0) != 0) return;
  if (!WritePlayerValue(key, int64_t{1})) {
    bv::log::warn("Achievements: could not store ", key, "; its report waits for a later opening");
    return;
  }
  const std::string name = EventName(a.achievementIndex);
  if (reportEvent)
    reportEvent(name);
  else
    bv::log::info("Achievements: ", name, " (no attribution service to send it to)");
}

// --- building -------------------------------------------------------------------------------

namespace {

// Rows top down in the list's content, which is sized to hold them.
void StackRows(Object& content) {
  float y = -kListPadding;
  for (const auto& row : content.children()) {
    auto* rt = row->getComponent<ui::RectTransform>();
    if (!rt || !row->activeSelf()) continue;
    rt->set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y}, rt->sizeDelta());
    y -= rt->sizeDelta().y + kRowGap;
  }
  if (auto* crt = content.getComponent<ui::RectTransform>())
    crt->setSizeWithCurrentAnchors(ui::Axis::Vertical, -y - kRowGap + kListPadding);
}

}  // namespace

AchievementPopup* BuildAchievementPopup(bv::World& w, Object* menuEntryParent) {
  Object* root = ui::instantiateLayout(w, kFile);
  if (!root) {
    bv::log::error("Achievements: ", kFile, " did not build; the achievements are not available");
    return nullptr;
  }
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  root->setActive(false);
  auto& popup = root->addComponent<AchievementPopup>();
  AchievementPopup::instance = &popup;  // asleep until first opened, and found before that
  Object& r = *root;
  const auto owner = popup.lifeToken();
  popup.canvasGroup = root->getComponent<ui::CanvasGroup>();
  if (!popup.canvasGroup) popup.canvasGroup = &root->addComponent<ui::CanvasGroup>();
  popup.popup = pp::FindObject(r, "Panel");
  popup.btnClose = pp::AddButton(w, r, "Panel/BtnClose", owner, [&popup] { popup.Close(); });
  popup.txtSummary = pp::Find<ui::Text>(r, "Panel/Summary/Text");

  Object* entry = r.find("BtnAchievements");
  if (entry && menuEntryParent) {
    entry->setParent(menuEntryParent, false);
    pp::AddButton(w, *menuEntryParent, "BtnAchievements", owner, [&popup] { popup.Open(); });
  } else if (entry) {
    w.destroy(*entry);
  }

  Object* rowTemplate = pp::FindObject(r, "RowTemplate");
  Object* content = pp::FindObject(r, "Panel/List/Viewport/Content");
  if (!rowTemplate || !content) {
    bv::log::error("Achievements: ", kFile, " lacks its row template or list; the popup has no entries");
    return &popup;
  }
  int n = 0;
  for (const char* text : kEntryTexts) {
    Object* row = w.instantiate(*rowTemplate, content);
    if (!row) continue;
    row->setName("Row" + std::to_string(++n));
    row->setActive(true);
    auto& a = row->addComponent<Achievement>();
    a.achievementText = text;
    a.lockObject = pp::FindObject(*row, "Lock");
    a.doneObject = pp::FindObject(*row, "Done");
    a.lockText = pp::Find<ui::Text>(*row, "Lock/Tag/Text");
    a.txtTitle = pp::Find<ui::Text>(*row, "Title");
    a.SetAchievement();
    popup.achievements.emplace_back(&a);
  }
  w.destroy(*rowTemplate);
  StackRows(*content);
  return &popup;
}

}  // namespace brightvale
