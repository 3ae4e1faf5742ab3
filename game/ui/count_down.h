#pragma once
// Countdown displays.
//
// CountDownTimeGroup (the spin button's wait): counts countTime down by the frame's game
// time while started (in double, and reaching 0 within the clock's 1e-6 s tolerance, so a
// countdown ends on the frame its time is up even after thousands of frame steps). The text
// ("{h:00}:{m:00}:{s:00}", hours not wrapped) is redrawn at most about ten times a second (when 0.1 s has
// passed since the last redraw), the image's fill (countTime / initTime) every frame. At 0 it shows 00:00:00,
// stops and calls its callback with COUNTDOWN_TIME_TYPE::END.
//
// CountDownTimeGroupFake: while active, once per second of real time, shows TIME_START
// minus the seconds since the program started (whole seconds), starting over at
// TIME_START (47:40:00) when that reaches 0. No deadline stands behind it.

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_ref.h"
#include "game/config/config.h"

namespace brightvale {

class CountDownTimeGroup : public bv::Behaviour<CountDownTimeGroup> {
 public:
  using Callback = std::function<void(Config::COUNTDOWN_TIME_TYPE)>;

  bool UseText = false;
  bv::ui::Ref<bv::ui::Text> timeTxt;
  bool UseImage = false;
  bv::ui::Ref<bv::ui::Image> timeImg;
  bool isRound = false;  // kept for the scene data; changes nothing
  bool isUse_S = false;  // kept for the scene data; changes nothing
  double initTime = 0;
  double countTime = 0;
  double lastCountDownTime = 0;
  bool isStartCountTime = false;
  Callback CountDownTimeGroup_Callback = [](Config::COUNTDOWN_TIME_TYPE) {};

  void InitCountDownTimeGroup(double initTime_);
  void StartCountDownTime();
  void StopCountDownTime() { isStartCountTime = false; }
  void InitCallBack(Callback callback) { CountDownTimeGroup_Callback = std::move(callback); }

  // "00:01:30" for 90.5 s; negative times show as zero.
  static std::string FormatCountdown(double seconds);

  void remapReferences(const bv::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  void Draw();
};

class CountDownTimeGroupFake : public bv::Behaviour<CountDownTimeGroupFake> {
 public:
  static constexpr int64_t TIME_START = 171600;  // 47:40:00

  bv::ui::Ref<bv::ui::Text> txtTime;

  // What it shows at that many seconds since the program started.
  static std::string TextAt(double secondsSinceStart);

  void remapReferences(const bv::CloneMap& map) override { txtTime.remap(map); }

 protected:
  void OnEnable() override;

 private:
  bv::Routine Tick();
};

}  // namespace brightvale
