#pragma once
// The advertisement facade. Until the ad provider lands it counts what was asked for.

#include "engine/core/component.h"

namespace brightvale {

class AdManager : public bv::Behaviour<AdManager> {
 public:
  static inline AdManager* Instance = nullptr;

  void ShowInterstitial() { ++interstitialRequests; }
  int interstitialRequests = 0;

 protected:
  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace brightvale
