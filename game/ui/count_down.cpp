#include "game/ui/count_down.h"

#include <cmath>
#include <cstdio>

#include "engine/core/world.h"

namespace brightvale {

std::string CountDownTimeGroup::FormatCountdown(double seconds) {
  const double t = seconds > 0 ? seconds : 0;
  const long long h = static_cast<long long>(t / 3600);
  const long long s = static_cast<long long>(t - 3600.0 * static_cast<double>(h));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, s / 60, s % 60);
  return buf;
}

void CountDownTimeGroup::remapReferences(const bv::CloneMap& map) {
  timeTxt.remap(map);
  timeImg.remap(map);
}

void CountDownTimeGroup::InitCountDownTimeGroup(double initTime_) {
  initTime = initTime_;
  countTime = initTime_;
  Draw();
}

void CountDownTimeGroup::StartCountDownTime() {
  isStartCountTime = true;
  lastCountDownTime = countTime;
}

void CountDownTimeGroup::Update() {
  if (!isStartCountTime) return;
  countTime -= world().clock().deltaTime();
  if (UseText && lastCountDownTime - countTime >= 0.1 - bv::kWaitEpsilon) {
    lastCountDownTime = countTime;
    Draw();
  }
  if (UseImage) Draw();
  if (countTime <= bv::kWaitEpsilon) {
    countTime = 0;
    Draw();
    StopCountDownTime();
    if (CountDownTimeGroup_Callback) CountDownTimeGroup_Callback(Config::COUNTDOWN_TIME_TYPE::END);
  }
}

void CountDownTimeGroup::Draw() {
  if (UseText)
    if (bv::ui::Text* t = timeTxt.get()) t->setText(FormatCountdown(countTime));
  if (UseImage)
    if (bv::ui::Image* i = timeImg.get())
      i->setFillAmount(initTime > 0 ? static_cast<float>(countTime / initTime) : 0.0f);
}

std::string CountDownTimeGroupFake::TextAt(double secondsSinceStart) {
  int64_t t = static_cast<int64_t>(std::floor(static_cast<double>(TIME_START) - secondsSinceStart));
  if (t <= 0) t = TIME_START;
  return Config::FormatTime(t);
}

void CountDownTimeGroupFake::OnEnable() { startCoroutine(Tick()); }

bv::Routine CountDownTimeGroupFake::Tick() {
  for (;;) {
    if (bv::ui::Text* t = txtTime.get()) t->setText(TextAt(world().clock().unscaledTime()));
    co_await bv::WaitSecondsRealtime{1.0};
  }
}

}  // namespace brightvale
