#pragma once
// OfferwallPopup: the provider picker the menu opens (BitLabs, Torox, ayeT, Youmi).
//
// Opening during play pauses the game (state PAUSE, hand guide hidden); closing from
// PAUSE restores time scale 1 and un-pauses the play screen. The reveal is timed like the
// other popups: panel and close button hidden, the panel shows 0.1 s later, the close
// button 0.1 s after that; lockGroup blocks touches until the panel has shown. A provider
// the settings leave unconfigured (or Youmi, where the bridge found no library) is left
// out of the list; the menu hides its Offers entry when none is left. A wall that fails
// to open says so in a toast instead of opening a broken address.
//
// Data: screens/popup_offerwall.json (the picker) and screens/popup_offerwall_wall.json
// (the wall's white backdrop, progress bar and exit button, always on top of the picker).

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui_ref.h"
#include "game/offerwall/web_view.h"
#include "game/ui/object_link.h"
#include "game/ui/scene_instance.h"

namespace brightvale {

class BBUIButton;
class BBUIView;
class WebViewOfferWall;
class YoumiSDKManager;

inline constexpr const char* kOfferwallUnavailable = "This offer wall is not available";

class OfferwallPopup : public bv::Behaviour<OfferwallPopup> {
 public:
  static inline OfferwallPopup* Instance = nullptr;

  bv::ui::Ref<BBUIView> popup;
  bv::ui::Ref<BBUIButton> btnClose, ayetBtn, bitlabsBtn, toroxBtn, youmiBtn;
  ObjectLink lockGroup;
  bv::ui::Ref<WebViewOfferWall> webViewOfferWall;
  bv::ui::Ref<YoumiSDKManager> youmi;

  void OpenPopup();
  void ShowViews();
  void TouchClose();
  void TouchBitlabs();
  void TouchTorox();
  void TouchAyet();
  void TouchYoumi();
  // Marks each provider's button available or not from the settings and the bridge.
  void RefreshButtons();

 protected:
  void Awake() override { sceneInstance_.claim(); }
  void Start() override;
  void OnDestroy() override;

 private:
  SceneInstance<OfferwallPopup> sceneInstance_{Instance, *this};
  void Refuse(const char* provider);
  int handlers_[7]{};
  bool bound_ = false;
};

// The game's hand-off of addresses to the system (the platform's opener, wired by the
// app); empty: a log line. Set before the popup is built.
struct OfferwallServices {
  static inline OpenAddress openAddress;
  static inline WebViewFactory makeWebView;  // empty: the helper program where built
};

struct OfferwallSettings;
// Whether any wall can open: configured web walls, or Youmi with its library.
bool AnyOfferWallAvailable(const OfferwallSettings& settings);
// The same from the data folder's settings and the environment.
bool OfferWallsConfigured();

// Builds the picker and the wall, inactive, on their own canvas roots.
OfferwallPopup* BuildOfferwallPopup(bv::World& world);
// Opens the live picker, building it first when this world has none.
void OpenOfferwallPopup(bv::World& world);

}  // namespace brightvale
