#pragma once
// Level selection: the popup listing all MAX_LEVEL levels in a recycling grid (only the
// cells in view exist), each cell showing its number and best stars, or a lock.
//
// Opening slides the panel in (the close button follows at 0.4 s); the cells take taps
// at once. Each activation fills the data list from the stored stars, again 0.5 s later,
// and scrolls so the current level shows. A tap checks the star blockers, requests an
// interstitial and hides the panel; once hidden the chosen level is set as the selected
// level and "Play" is loaded. Closing over the play screen resumes play.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/menu/level_select.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace bv::ui {
class Image;
class Text;
class RecyclingGrid;
}  // namespace bv::ui

namespace brightvale {

class BBUIButton;
class BBUIView;

// One cell's view (on the cell's "itemLevelView").
class ItemLevel : public bv::Behaviour<ItemLevel> {
 public:
  bv::ui::Ref<bv::ui::Text> txtLevel;
  // The number shown on the lock: a locked level still says which it is.
  bv::ui::Ref<bv::ui::Text> txtLockedLevel;
  ObjectLink iconLock;
  std::vector<bv::ui::Ref<bv::ui::Image>> listStars;
  const char* spriteStar_On = "Icon/star";
  const char* spriteStar_Off = "Icon/star_empty";
  bv::ui::Ref<BBUIButton> btnLevel;
  InfoLevel infoLevel;

  void SetInitItemLevel(const InfoLevel& info);
  void TouchLevel();
  // A tap on a locked level: says what opens it.
  void TouchLocked();
  static std::string LockedMessage(int level);
  // The record as drawn (stars clamped to 3).
  const InfoLevel& Drawn() const { return infoLevel; }

 protected:
  void Start() override;

 private:
  void ShowInfoLevel();
  bool bound_ = false;
};

class LevelPopup : public bv::Behaviour<LevelPopup> {
 public:
  enum class LEVELPOPUP_ACTION_TYPE { SelectLevel = 0, Close = 1 };

  static inline LevelPopup* instance = nullptr;

  bv::ui::Ref<BBUIButton> btnClose;
  bv::ui::Ref<BBUIView> popup;
  ObjectLink lockGroup;
  bv::ui::Ref<bv::ui::Text> txtCounStar;
  bv::ui::Ref<bv::ui::RecyclingGrid> grid;
  LEVELPOPUP_ACTION_TYPE typeAction = LEVELPOPUP_ACTION_TYPE::Close;
  InfoLevel infoLevelSelect;
  // The grid's data list, level order.
  std::vector<InfoLevel> Data;
  // Star total for blockers when no menu is live (over the play screen).
  int totalStars = 0;

  void ShowLevelPopup();
  void InitViews();
  void SelectLevel(const InfoLevel& info);
  void TouchClose();
  void UpdateStars(int starsAmount);
  void HidePopup_Finished();
  void UpdateGrid();
  void RetrieveDataAndUpdate(int count);
  int TotalStars() const;
  // Draws a grid cell for item `index` (the grid's bind).
  void Bind(bv::Object& cell, int index);

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  SceneInstance<LevelPopup> sceneInstance_{instance, *this};
  void ScrollToCurrent();
  bool bound_ = false;
  int closeHandler_ = 0, hideHandler_ = 0;
};

// Opens the star-blocker message when `level` needs more stars than `haveStars`; true then.
bool OpenBlockerIfBlocked(bv::World& world, int level, int haveStars);

// Builds the popup, inactive, on its own canvas root from screens/level_popup.json.
LevelPopup* BuildLevelPopup(bv::World& world);

}  // namespace brightvale
