#include "game/offerwall/offerwall_popup.h"

#include "engine/base/log.h"
#include "engine/core/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "game/backend/install_backend.h"
#include "game/config/config.h"
#include "game/config/player_state.h"
#include "game/offerwall/helper_web_view.h"
#include "game/offerwall/offerwall_settings.h"
#include "game/offerwall/web_view_offer_wall.h"
#include "game/offerwall/youmi_sdk.h"
#include "game/play/play_flows.h"
#include "game/popups/common/notification_popup.h"
#include "game/popups/shop/shop_wiring.h"
#include "game/sound/sound_manager.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "game/ui/screen_fitting.h"

namespace brightvale {

namespace {

using bv::Object;
namespace ui = bv::ui;
using namespace wiring;
using GAME_STATE = Config::GAME_STATE;

constexpr const char* kFile = "screens/popup_offerwall";
constexpr const char* kWallFile = "screens/popup_offerwall_wall";

// Only the walls that can open are listed, stacked from the top without gaps.
constexpr float kFirstButtonY = 180, kButtonStep = 190;

void PlaceButton(const ui::Ref<BBUIButton>& b, bool available, int& slot) {
  if (!b) return;
  b->object().setActive(available);
  if (Object* status = b->object().find("Status")) status->setActive(false);
  if (!available) return;
  if (auto* rt = b->object().getComponent<ui::RectTransform>())
    rt->setAnchoredPosition(
        {rt->anchoredPosition().x, kFirstButtonY - kButtonStep * static_cast<float>(slot)});
  b->updateStartValues();  // its press animations come back to the new place
  ++slot;
}

std::filesystem::path DataFolder() {
  const bv::PrefStore* store = attachedPlayerState().store;
  return store ? store->file().parent_path() : std::filesystem::path{};
}

Object* Build(bv::World& w, const char* file) {
  Object* root = ui::instantiateLayout(w, file);
  if (!root) return nullptr;
  root->addComponent<CanvasScaler>();
  root->addComponent<BBCanvasScaler>();
  return root;
}

}  // namespace

void OfferwallPopup::Start() {
  if (bound_) return;
  bound_ = true;
  if (popup) {
    handlers_[0] = popup->ShowBehavior.onCallback_Completed.add([this] { Show(lockGroup.get(), false); });
    handlers_[1] = popup->HideBehavior.onCallback_Completed.add([this] { object().setActive(false); });
  }
  auto bind = [](const ui::Ref<BBUIButton>& b, std::function<void()> f) {
    return b ? b->OnPointerClickCallBack_Completed.add(std::move(f)) : 0;
  };
  handlers_[2] = bind(btnClose, [this] { TouchClose(); });
  handlers_[3] = bind(ayetBtn, [this] { TouchAyet(); });
  handlers_[4] = bind(bitlabsBtn, [this] { TouchBitlabs(); });
  handlers_[5] = bind(toroxBtn, [this] { TouchTorox(); });
  handlers_[6] = bind(youmiBtn, [this] { TouchYoumi(); });
}

void OfferwallPopup::OnDestroy() {
  sceneInstance_.release();
  if (!bound_) return;
  if (popup) {
    popup->ShowBehavior.onCallback_Completed.remove(handlers_[0]);
    popup->HideBehavior.onCallback_Completed.remove(handlers_[1]);
  }
  int i = 2;
  for (const ui::Ref<BBUIButton>* b : {&btnClose, &ayetBtn, &bitlabsBtn, &toroxBtn, &youmiBtn}) {
    if (*b) (*b)->OnPointerClickCallBack_Completed.remove(handlers_[i]);
    ++i;
  }
}

void OfferwallPopup::OpenPopup() {
  if (Config::gameState == GAME_STATE::PLAYING) {
    bv::log::info("In Gameplay");
    Config::gameState = GAME_STATE::PAUSE;
    if (PlayControls::instance) PlayControls::instance->HideTut_HandGuide();
  }
  Show(lockGroup.get(), true);
  object().setActive(true);
  Start();  // bound before the panel's events can fire, even on the opening frame
  RefreshButtons();
  ShowViews();
}

void OfferwallPopup::ShowViews() {
  PlaySound(&SoundManager::PlaySound_Popup);
  Show(lockGroup.get(), true);
  RevealPanelThenClose(*this, popup, btnClose, lockGroup);
}

void OfferwallPopup::TouchClose() {
  if (Config::gameState == GAME_STATE::PAUSE) {
    world().clock().setTimeScale(1);
    if (PlayControls::instance) PlayControls::instance->SetUnPause();
  }
  Show(lockGroup.get(), true);
  if (popup && popup->object().activeInHierarchy())
    popup->HideView();
  else
    object().setActive(false);
}

void OfferwallPopup::RefreshButtons() {
  WebViewOfferWall* wall = webViewOfferWall.get();
  int slot = 0;
  PlaceButton(bitlabsBtn, wall && wall->settings.bitlabs.configured(), slot);
  PlaceButton(toroxBtn, wall && wall->settings.torox.configured(), slot);
  PlaceButton(ayetBtn, wall && wall->settings.ayet.configured(), slot);
  PlaceButton(youmiBtn, YoumiSDK::youmiInstance != bv::bridge::kNoHandle, slot);
}

bool AnyOfferWallAvailable(const OfferwallSettings& s) {
  return s.bitlabs.configured() || s.torox.configured() || s.ayet.configured() ||
         YoumiSDK::youmiInstance != bv::bridge::kNoHandle;
}

bool OfferWallsConfigured() { return AnyOfferWallAvailable(LoadOfferwallSettings(DataFolder())); }

void OfferwallPopup::Refuse(const char* provider) {
  bv::log::info("Offer walls: ", provider, " is unavailable");
  if (NotificationPopup::instance) NotificationPopup::instance->AddNotification(kOfferwallUnavailable);
}

void OfferwallPopup::TouchBitlabs() {
  if (!webViewOfferWall || !webViewOfferWall->ShowBitlabsOfferWall()) Refuse("BitLabs");
}
void OfferwallPopup::TouchTorox() {
  if (!webViewOfferWall || !webViewOfferWall->ShowToroxOfferWall()) Refuse("Torox");
}
void OfferwallPopup::TouchAyet() {
  if (!webViewOfferWall || !webViewOfferWall->ShowAyetOfferWall()) Refuse("ayeT");
}
void OfferwallPopup::TouchYoumi() {
  if (!youmi || !youmi->ShowOfferWall()) Refuse("Youmi");
}

OfferwallPopup* BuildOfferwallPopup(bv::World& w) {
  Object* root = Build(w, kFile);
  if (!root) {
    bv::log::error("Offer walls: ", kFile, " did not build; the offer walls are not available");
    return nullptr;
  }
  root->setActive(false);
  auto& p = root->addComponent<OfferwallPopup>();
  Object& r = *root;
  p.lockGroup = FindObject(r, "Lock", kFile);
  p.popup = AddView(w, FindObject(r, "Panel", kFile), "PopupShow", "PopupHide");
  p.btnClose = AddButton(w, FindObject(r, "Panel/BtnClose", kFile));
  AddView(w, p.btnClose ? &p.btnClose->object() : nullptr, "ZoomIn");
  p.bitlabsBtn = AddButton(w, FindObject(r, "Panel/BtnBitlabs", kFile));
  p.toroxBtn = AddButton(w, FindObject(r, "Panel/BtnTorox", kFile));
  p.ayetBtn = AddButton(w, FindObject(r, "Panel/BtnAyet", kFile));
  p.youmiBtn = AddButton(w, FindObject(r, "Panel/BtnYoumi", kFile));

  const OfferwallSettings settings = LoadOfferwallSettings(DataFolder());
  const std::string deviceId = DeviceIdentifier();

  // The wall lives on its own root, active while the picker comes and goes.
  Object* wallRoot = Build(w, kWallFile);
  if (!wallRoot) {
    bv::log::error("Offer walls: ", kWallFile, " did not build; the web walls open in the system browser");
    wallRoot = &w.createObject("WebViewOfferWall");
  }
  p.webViewOfferWall = AddConfigured<WebViewOfferWall>(wallRoot, [&](WebViewOfferWall& v) {
    v.settings = settings;
    v.deviceId = deviceId;
    v.makeWebView = OfferwallServices::makeWebView ? OfferwallServices::makeWebView : HelperWebViewFactory();
    v.openExternally = OfferwallServices::openAddress;
    v.whitePanel = wallRoot->find("WhitePanel");
    v.slider = wallRoot->find("Slider");
    v.exitButton = wallRoot->find("ExitButton");
    if (Object* fill = wallRoot->find("Slider/Fill")) v.webViewProgressBar = fill->getComponent<ui::Image>();
  });
  if (Object* exit = wallRoot->find("ExitButton"))
    if (BBUIButton* b = AddButton(w, exit)) {
      WebViewOfferWall* wall = p.webViewOfferWall.get();
      b->OnPointerClickCallBack_Completed.add([wall] { wall->OnClickExitButton(); });
    }

  // Youmi's two components sit on a child of the wall: alive with it, one of each.
  Object& youmiObject = w.createObject("Youmi", wallRoot);
  youmiObject.addComponent<YoumiSDK>();
  p.youmi = &youmiObject.addComponent<YoumiSDKManager>();
  p.youmi->_aid = settings.youmiAppId;
  // Each call hands out its own copy: the identifier is asked for again on every page.
  p.youmi->deviceId = [deviceId] { return deviceId; };  // NOLINT(performance-no-automatic-move)
  return &p;
}

void OpenOfferwallPopup(bv::World& w) {
  OfferwallPopup* p = OfferwallPopup::Instance;
  if (!p || p->object().world() != &w) p = BuildOfferwallPopup(w);
  if (p) p->OpenPopup();
}

}  // namespace brightvale
