#pragma once
// The star meter of the play screen: a score that starts full, drains one point a second
// once the player has gone timeA seconds without a triple, gains three per triple, and
// loses a star mark for good each time it falls below that star's threshold.

#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "game/config/config.h"

namespace bv::ui {
class Image;
}
namespace bv {
struct Sprite;
}

namespace brightvale {

class StarGroup : public bv::Behaviour<StarGroup> {
 public:
  static constexpr float SCORE_MAX = 100.0f;
  // Design-time width of the bar the star marks sit on, centred on the bar.
  static constexpr float kBarWidth = 573.0f;

  std::array<bv::ui::Image*, 3> listStars{};
  std::shared_ptr<const bv::Sprite> spriteStar_Dark;
  bv::ui::Image* imgProgress = nullptr;
  int currStar = 3;
  float score = SCORE_MAX;
  bool isCountDownTime = false;
  float countDownTimeA = 0;
  ConfigLevelGame configLevelGame;

  void remapReferences(const bv::CloneMap& map) override;

  void InitStarGroup(const ConfigLevelGame& config);
  void AddScore();
  void Revive_InitStarGroup() {}
  int GetCurrStar() const { return currStar; }

  int triples = 0;  // triples counted this attempt (diagnostics, tests)

  // The star mark about to be lost pulses through the last kWarnPoints of drain above its
  // threshold; -1 while none does.
  static constexpr float kWarnPoints = 4.0f;
  int WarnedStar() const { return warned_; }

 protected:
  void Update() override;

 private:
  void UpdateScore(float dt);
  void UpdateStar();
  void ChangeStar();
  void SetFill(float amount);
  void UpdateWarning();
  void SetWarning(int star);
  bv::Tween fillTween_;
  int warned_ = -1;
};

}  // namespace brightvale
