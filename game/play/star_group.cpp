#include "game/play/star_group.h"

#include <cmath>

#include "engine/base/trace.h"
#include "engine/core/tweens.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/feedback_effects.h"

namespace brightvale {

void StarGroup::remapReferences(const bv::CloneMap& m) {
  for (auto*& s : listStars) s = m.remap(s);
  imgProgress = m.remap(imgProgress);
}

void StarGroup::InitStarGroup(const ConfigLevelGame& config) {
  configLevelGame = config;
  if (configLevelGame.listScrore_Stars.size() < 4)
    configLevelGame.listScrore_Stars = ConfigLevelGame{}.listScrore_Stars;
  score = SCORE_MAX;
  isCountDownTime = true;
  for (int i = 0; i < 3; ++i) {
    bv::ui::Image* star = listStars[static_cast<size_t>(i)];
    if (!star) continue;
    if (auto* rt = star->getComponent<bv::ui::RectTransform>())
      rt->setAnchoredPosition(
          {configLevelGame.listScrore_Stars[static_cast<size_t>(i) + 1] / 100.0f * kBarWidth - kBarWidth / 2,
           0});
  }
  SetFill(1.0f);
}

void StarGroup::SetFill(float amount) {
  if (imgProgress) imgProgress->setFillAmount(amount);
}

void StarGroup::Update() {
  if (Config::gameState != Config::GAME_STATE::PLAYING) {
    SetWarning(-1);
    return;
  }
  if (Config::CheckTutorial_1() || Config::CheckTutorial_2() || Config::CheckTutorial_3() ||
      Config::CheckTutorial_4())
    return;
  UpdateScore(static_cast<float>(world().clock().deltaTime()));
  UpdateWarning();
}

void StarGroup::UpdateWarning() {
  const bool draining = isCountDownTime && countDownTimeA > configLevelGame.timeA;
  const bool near = currStar >= 1 && currStar < static_cast<int>(configLevelGame.listScrore_Stars.size()) &&
                    score - configLevelGame.listScrore_Stars[static_cast<size_t>(currStar)] < kWarnPoints;
  SetWarning(draining && near ? currStar - 1 : -1);
}

void StarGroup::SetWarning(int star) {
  if (star == warned_) return;
  auto image = [this](int i) -> bv::ui::Image* {
    return i >= 0 && i < static_cast<int>(listStars.size()) ? listStars[static_cast<size_t>(i)] : nullptr;
  };
  if (bv::ui::Image* old = image(warned_)) fx::Pulse(old->object(), false);
  warned_ = star;
  if (bv::ui::Image* now = image(warned_)) fx::Pulse(now->object(), true);
}

void StarGroup::UpdateScore(float dt) {
  countDownTimeA += dt;
  if (!isCountDownTime || !(countDownTimeA > configLevelGame.timeA)) return;
  score -= dt * ConfigLevelGame::scoreInterval_Decrease;
  if (score <= 0) {
    score = 0;
    isCountDownTime = false;
  }
  SetFill(score / SCORE_MAX);
  UpdateStar();
}

void StarGroup::UpdateStar() {
  if (currStar < 0 || currStar >= static_cast<int>(configLevelGame.listScrore_Stars.size())) return;
  if (configLevelGame.listScrore_Stars[static_cast<size_t>(currStar)] > std::ceil(score)) ChangeStar();
}

void StarGroup::AddScore() {
  ++triples;
  if (!isCountDownTime) return;
  countDownTimeA = 0;
  score += ConfigLevelGame::scoreInterval_Increase;
  if (score >= SCORE_MAX) {
    score = SCORE_MAX;
  } else if (currStar <= 2 && score >= configLevelGame.listScrore_Stars[static_cast<size_t>(currStar) + 1]) {
    score = configLevelGame.listScrore_Stars[static_cast<size_t>(currStar) + 1] - 0.01f;
  }
  fillTween_.kill();
  if (imgProgress) {
    bv::ui::Image* img = imgProgress;
    fillTween_ = world()
                     .tweens()
                     .to([img] { return img->fillAmount(); }, [img](float v) { img->setFillAmount(v); },
                         score / SCORE_MAX, 0.2)
                     .setEase(bv::Ease::Linear)
                     .setLink(img->lifeToken());
  }
}

void StarGroup::ChangeStar() {
  SetWarning(-1);  // its own animation takes the mark from here
  currStar -= 1;
  if (currStar < 0) return;
  bv::trace::emit("stars", {{"stars", currStar}});
  bv::ui::Image* star = listStars[static_cast<size_t>(currStar)];
  if (!star) return;
  bv::Object& o = star->object();
  const float angle = world().random().range(90.0f, 180.0f);
  auto dark = spriteStar_Dark;
  bv::tw::sequence(o)
      .Insert(0, bv::tw::scale(o, 0.0f, 0.1).setEase(bv::Ease::OutQuad))
      .Insert(0, bv::tw::rotate(o, angle, 0.1).setEase(bv::Ease::OutQuad))
      .InsertCallback(0.1,
                      [star, dark] {
                        if (!dark) return;
                        star->setSprite(dark);
                        star->setNativeSize();
                      })
      .Insert(0.15, bv::tw::rotate(o, 0, 0.2).setEase(bv::Ease::OutBounce))
      .Insert(0.15, bv::tw::scale(o, 1.0f, 0.2).setEase(bv::Ease::OutBounce));
}

}  // namespace brightvale
