#include "tests/game/popups/popup_rig.h"

namespace brightvale::test {

const std::string PopupScene::kRow6 = LevelJson({{{"######"}}}, "1,2");

PopupServices FakeServices::Make() {
  PopupServices s;
  s.rewarded = [this](PopupServices::Callback reward, PopupServices::Callback notRewarded,
                      std::weak_ptr<const void>) {
    ++requests;
    pending.push_back({std::move(reward), std::move(notRewarded)});
  };
  s.toast = [this](const std::string& text) { toasts.push_back(text); };
  return s;
}

void FakeServices::Answer(bool rewarded, bool misbehave) {
  ASSERT_FALSE(pending.empty()) << "no rewarded request to answer";
  Request r = std::move(pending.front());
  pending.pop_front();
  auto& first = rewarded ? r.reward : r.notRewarded;
  if (first) first();
  if (misbehave) {
    if (first) first();
    auto& other = rewarded ? r.notRewarded : r.reward;
    if (other) other();
  }
}

PopupScene::PopupScene(int level, bool draw, bool withMenu)
    : rig({540, 960}, draw, draw ? 1.0 / 20 : PlayRig::kDt) {
  rig.standIns = true;  // the game's own flows: the real popups
  if (withMenu) {
    rig.world.scenes().add("Menu", [this](bv::World& w) {
      ++menuLoads;
      w.createObject("Menu");
    });
  }
  Config::SetCurrLevel(level, true);
  rig.SetLevel(level, kRow6);
  rig.Load();
  Attach();
  rig.UntilPlaying();
}

void PopupScene::Attach() {
  flows = std::dynamic_pointer_cast<PopupPlayFlows>(rig.Play().flows);
  ASSERT_NE(flows, nullptr) << "the play scene runs on the real popups";
  flows->SetServices(fake.Make());
}

}  // namespace brightvale::test
