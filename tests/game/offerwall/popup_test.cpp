// The offer-wall picker opened from the menu: unconfigured walls say they are unavailable,
// a configured one opens its address, the pause rule during play, and a picture of the
// picker for review (build folder, offerwall_*.png).

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/net/url_encode.h"
#include "engine/render/image_io.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/backend/install_backend.h"
#include "game/config/config.h"
#include "game/menu/menu_manager.h"
#include "game/offerwall/offerwall_address.h"
#include "game/offerwall/offerwall_popup.h"
#include "game/offerwall/web_view_offer_wall.h"
#include "game/ui/bb_ui_button.h"
#include "game/ui/bb_ui_view.h"
#include "tests/game/menu/menu_rig.h"

namespace brightvale::test {
namespace {

// A web view that reports a page 60 % loaded and nothing else.
class HalfLoadedView final : public WebView {
 public:
  void Send(const webview::Command&) override {}
  std::vector<webview::Event> Poll() override {
    if (told_) return {};
    told_ = true;
    return {{webview::EventKind::Progress, {}, 60}};
  }

 private:
  bool told_ = false;
};

struct PickerRig {
  explicit PickerRig(const char* settingsFile, bool draw = false) : rig(Options(draw)) {
    if (settingsFile) std::ofstream(rig.dataDir / kOfferwallSettingsFile) << settingsFile;
    OfferwallServices::makeWebView = [] { return std::unique_ptr<WebView>(); };
    OfferwallServices::openAddress = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    rig.Load("Menu");
    EXPECT_TRUE(rig.RunUntil([] { return MenuManager::instance != nullptr; }, 2));
    rig.Seconds(1.5);
    MenuManager::instance->OpenOfferwallPopup();
    rig.Seconds(1.0);
    popup = OfferwallPopup::Instance;
    EXPECT_NE(popup, nullptr);
  }
  ~PickerRig() {
    OfferwallServices::makeWebView = nullptr;
    OfferwallServices::openAddress = nullptr;
  }
  static MenuRigOptions Options(bool draw) {
    MenuRigOptions o = draw ? MenuRigOptions::Drawing() : MenuRigOptions{};
    o.dt = 1.0 / 20;
    return o;
  }
  // An unavailable wall is left out of the list.
  static bool Unavailable(const bv::ui::Ref<BBUIButton>& b) { return !b->object().activeSelf(); }
  static float Y(const bv::ui::Ref<BBUIButton>& b) {
    return b->object().getComponent<bv::ui::RectTransform>()->anchoredPosition().y;
  }

  MenuRig rig;
  OfferwallPopup* popup = nullptr;
  std::vector<std::string> opened;
};

TEST(OfferwallPopup, UnconfiguredWallsAreLeftOutAndOpenNothing) {
  PickerRig p(nullptr, true);
  ASSERT_TRUE(p.popup);
  EXPECT_TRUE(p.popup->popup->object().activeSelf());
  EXPECT_FALSE(p.popup->lockGroup->activeSelf()) << "touches are free once the panel has shown";
  p.rig.Shot("offerwall_popup_unavailable.png");
  bv::Image img;
  EXPECT_TRUE(bv::loadPng("offerwall_popup_unavailable.png", img));
  bv::log::Capture log;
  for (const auto* b : {&p.popup->bitlabsBtn, &p.popup->toroxBtn, &p.popup->ayetBtn, &p.popup->youmiBtn})
    EXPECT_TRUE(PickerRig::Unavailable(*b));
  EXPECT_FALSE(OfferWallsConfigured());
  // Reached all the same (a stale binding), each still refuses.
  p.popup->TouchBitlabs();
  p.popup->TouchTorox();
  p.popup->TouchAyet();
  p.popup->TouchYoumi();
  EXPECT_TRUE(p.opened.empty());
  for (const char* name : {"BitLabs", "Torox", "ayeT", "Youmi"})
    EXPECT_TRUE(log.contains(std::string("Offer walls: ") + name + " is unavailable")) << name;
  EXPECT_TRUE(log.contains("(Youmi) ShowOfferWall: the library is not initialised"));
  p.rig.Click(p.popup->btnClose.get());
  p.rig.Seconds(1.0);
  EXPECT_FALSE(p.popup->object().activeSelf());
}

TEST(OfferwallPopup, AConfiguredWallOpensItsAddressWithTheDeviceId) {
  PickerRig p(
      R"({"bitlabs": {"root": "https://web.bitlabs.example", "token": "0f8e7d6c-5b4a-3928-1706-f5e4d3c2b1a0"},
                  "ayet": {"root": "https://www.ayet.example", "wall": "12345"}})",
      true);
  ASSERT_TRUE(p.popup);
  EXPECT_FALSE(PickerRig::Unavailable(p.popup->bitlabsBtn));
  EXPECT_FALSE(PickerRig::Unavailable(p.popup->ayetBtn));
  EXPECT_TRUE(PickerRig::Unavailable(p.popup->toroxBtn));
  EXPECT_FLOAT_EQ(PickerRig::Y(p.popup->ayetBtn) - PickerRig::Y(p.popup->bitlabsBtn), -190)
      << "stacked, no gap";
  EXPECT_TRUE(OfferWallsConfigured());
  p.rig.Shot("offerwall_popup.png");
  p.rig.Click(p.popup->bitlabsBtn.get());
  const std::string id = bv::net::urlEncode(DeviceIdentifier());
  ASSERT_EQ(p.opened.size(), 1u);
  EXPECT_EQ(p.opened[0],
            "https://web.bitlabs.example?uid=" + id + "&token=0f8e7d6c-5b4a-3928-1706-f5e4d3c2b1a0");
  EXPECT_EQ(p.popup->webViewOfferWall->bitlabsOfferURL, p.opened[0]);

  // With a web view: the backdrop, the bar at the page's progress and the exit button.
  WebViewOfferWall& wall = *p.popup->webViewOfferWall.get();
  wall.makeWebView = [] { return std::make_unique<HalfLoadedView>(); };
  p.rig.Click(p.popup->ayetBtn.get());
  p.rig.Frames(3);
  EXPECT_TRUE(wall.isOpen());
  EXPECT_FLOAT_EQ(wall.webViewProgressBar->fillAmount(), 0.6f);
  p.rig.Shot("offerwall_wall.png");
  p.rig.Click(wall.exitButton->getComponent<BBUIButton>());
  EXPECT_FALSE(wall.isOpen());
  EXPECT_FALSE(wall.whitePanel->activeSelf());
}

TEST(OfferwallPopup, OpeningDuringPlayPausesAndClosingResumes) {
  PickerRig p(nullptr);
  ASSERT_TRUE(p.popup);
  p.rig.Click(p.popup->btnClose.get());
  p.rig.Seconds(1.0);
  Config::gameState = Config::GAME_STATE::PLAYING;
  bv::log::Capture log;
  p.popup->OpenPopup();
  EXPECT_EQ(Config::gameState, Config::GAME_STATE::PAUSE);
  EXPECT_TRUE(log.contains("In Gameplay"));
  p.rig.Seconds(1.0);
  p.rig.world.clock().setTimeScale(0);
  p.popup->TouchClose();
  EXPECT_EQ(p.rig.world.clock().timeScale(), 1);
  p.rig.Seconds(1.0);
  EXPECT_FALSE(p.popup->object().activeSelf());
}

}  // namespace
}  // namespace brightvale::test
