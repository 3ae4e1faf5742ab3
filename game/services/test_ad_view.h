#pragma once
// The local provider's screen: a full-screen test advertisement with a countdown and a
// close button, and a test banner strip, on one canvas above all other UI (screens/test_ad).
//
// An interstitial can be closed once its countdown is over. A rewarded one can be closed at
// any time, but earns the reward only when its countdown runs out first. Countdowns run on
// real time: the game under the advertisement is paused.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_ref.h"

namespace brightvale {

class TestAdView : public bv::Behaviour<TestAdView> {
 public:
  enum class Kind { Interstitial, Rewarded };

  std::function<void()> onRewardEarned, onClosed, onBannerClicked;

  void Open(Kind kind, double seconds);
  bool IsOpen() const { return open_; }
  bool CanClose() const;
  // As the close button does; refused while an interstitial still counts down.
  void TapClose();
  void SetBannerVisible(bool visible);
  bool BannerVisible() const;
  void SetBannerAtTop(bool top);

  bv::Object* closeButton() const { return close_; }
  bv::Object* banner() const { return banner_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Refresh();
  double Now() const;

  bv::Object* ad_ = nullptr;
  bv::Object* close_ = nullptr;
  bv::Object* banner_ = nullptr;
  bv::ui::Ref<bv::ui::Text> kind_, countdown_, hint_;
  bv::ui::Ref<bv::ui::Image> fill_;
  Kind kindShown_ = Kind::Interstitial;
  double seconds_ = 0, start_ = 0;
  bool open_ = false, done_ = false;
};

}  // namespace brightvale
