#pragma once
// The play scene with its real popups, on the fixed clock, and a fake for the services
// they call: rewarded advertisements wait until the test answers them, toasts are
// recorded, interstitials go to the stand-in facade (which counts them).

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/play/star_group.h"
#include "game/popups/in_play/popup_play_flows.h"
#include "game/ui/bb_ui_view.h"
#include "tests/game/play/play_rig.h"

namespace brightvale::test {

class FakeServices {
 public:
  struct Request {
    PopupServices::Callback reward, notRewarded;
  };
  std::deque<Request> pending;
  std::vector<std::string> toasts;
  int requests = 0;

  PopupServices Make();
  // Ends the oldest pending request; a provider that misbehaves may call both ends, twice.
  void Answer(bool rewarded, bool misbehave = false);
};

class PopupScene {
 public:
  static const std::string kRow6;

  // A scene on `level` (the stored current level), run until play has started.
  explicit PopupScene(int level, bool draw = false, bool withMenu = true);

  PlayRig rig;
  FakeServices fake;
  std::shared_ptr<PopupPlayFlows> flows;
  int menuLoads = 0;

  // After a scene load: the new scene's flows, with the fake.
  void Attach();
  void Click(const BBUIButton* b) { rig.Click(b); }
  void Click(const bv::ui::Ref<BBUIButton>& b) { rig.Click(b.get()); }
  GamePlayManager& Play() { return rig.Play(); }
  bool LockShown(const ObjectLink& lock) const { return lock && lock->activeInHierarchy(); }
  std::string Active() { return rig.world.scenes().active(); }
};

}  // namespace brightvale::test
