#pragma once
// The achievements popup of the menu (AchievementPopup) and its entries (Achievement).
//
// Requirements: entries are placed at build time in display order, each with its own
// text; entry i takes its numbers from the backend's record i for the player's tier
// (number, level needed, stars needed). An entry is unlocked when the stored current level
// reaches the level needed and the backend's star total (not the sum of stored level stars)
// reaches the stars needed. The first time an entry is seen unlocked on this installation
// its event "Achievement_<n>_Unlocked" is reported, and "Achievement<n>" = 1 is stored so
// that it is never reported again, across restarts too.
//
// Bounds: an entry without its record (before the title data arrives, or when the backend
// sends fewer records than there are entries) stays locked and reports nothing. The popup
// evaluates once per menu scene, on its first opening; only when an entry lacked its record
// is it evaluated again at the next opening, so late title data still shows.
//
// Order of a report: the flag is stored first and the event sent only once it is durable,
// so a failing store can delay a report to a later opening but never send it twice.
//
// Appearing: each opening fades the popup in (0 to 1) while the panel grows from 1/15 of
// its size with OutBack, both over 0.35 s.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class CanvasGroup;
class Text;
class RectTransform;
}  // namespace bv::ui

namespace brightvale {

class BBUIButton;
struct PlayfabAchievementsData;

class Achievement : public bv::Behaviour<Achievement> {
 public:
  int achievementIndex = 0;
  int requiredlevel = 0;
  int requiredStar = 0;
  std::string achievementText;
  ObjectLink lockObject, doneObject;
  bv::ui::Ref<bv::ui::Text> lockText, txtTitle;
  bool hasRecord = false;

  // Takes the record's numbers; null: no record, the entry stays locked.
  void SetRecord(const PlayfabAchievementsData* record);
  // Shows the lock with its requirement text.
  void SetAchievement();
  // Hides the lock.
  void UnlockAchievement();
  bool Unlocked() const { return unlocked_; }

 private:
  bool unlocked_ = false;
};

class AchievementPopup : public bv::Behaviour<AchievementPopup> {
 public:
  static inline AchievementPopup* instance = nullptr;

  // Sends an event to the attribution services; unset: the event is only logged.
  static inline std::function<void(const std::string& eventName)> reportEvent;

  static constexpr double kAppearSeconds = 0.35;
  static constexpr float kAppearFromScale = 1.0f / 15;
  static constexpr const char* kKeyPrefix = "Achievement";

  std::vector<bv::ui::Ref<Achievement>> achievements;
  bv::ui::Ref<bv::ui::CanvasGroup> canvasGroup;
  ObjectLink popup;
  bv::ui::Ref<BBUIButton> btnClose;
  bv::ui::Ref<bv::ui::Text> txtSummary;

  void Open();
  void Close();
  // Runs the evaluation now (the first opening does it); public for the menu's tests.
  void EvaluateAchievements();
  bool Evaluated() const { return evaluated_; }
  int UnlockedCount() const;

  static std::string EventName(int achievementIndex);
  static std::string StoreKey(int achievementIndex);

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void OnEnable() override;
  void OnDestroy() override { sceneInstance_.release(); }

 private:
  SceneInstance<AchievementPopup> sceneInstance_{instance, *this};
  void Report(const Achievement& a);
  bool evaluated_ = false;
};

// Builds the popup, inactive, on its own canvas root from screens/popup_achievements.json,
// one entry per design-time text. The layout's menu entry button is moved under
// `menuEntryParent` when given (else it is dropped) and opens the popup.
AchievementPopup* BuildAchievementPopup(bv::World& world, bv::Object* menuEntryParent = nullptr);

}  // namespace brightvale
