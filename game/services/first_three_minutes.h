#pragma once
// The advertisement-free start of a brand-new player: during the first `timer` seconds of
// scaled game time of the very first launch, interstitial requests are refused and the
// menu keeps its shop and ads buttons hidden.
//
// "First3Minutes" (integer) in the preference store is 0 (absent) until the first launch
// starts and 1 for ever after; it is written when the period starts, so a launch that ends
// inside the period does not resume it. Time with the time scale at 0 does not count.
// One live instance: a second one destroys its object at once.

#include <memory>

#include "engine/core/component.h"

namespace brightvale {

class FirstThreeMinutes : public bv::Behaviour<FirstThreeMinutes> {
 public:
  static constexpr const char* kKey = "First3Minutes";
  static inline FirstThreeMinutes* Instance = nullptr;

  float timer = 180;
  float interval = 0;
  bool timerStarted = false;
  bool isFinished = false;

  // The menu's two buttons; hidden at once while the period runs. They may die with their
  // scene: only weak references are kept.
  void SetMenuButtons(bv::Object* shop, bv::Object* adsButton);
  bv::Object* shop() const;
  bv::Object* adsButton() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct WeakObject {
    bv::Object* ptr = nullptr;
    std::weak_ptr<const void> token;
    bv::Object* get() const { return ptr && !token.expired() ? ptr : nullptr; }
  };
  void HideButtons();

  WeakObject shop_, adsButton_;
  double counted_ = 0;
};

}  // namespace brightvale
