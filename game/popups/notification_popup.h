#pragma once
// Toasts: short floating messages ("Buy Success!", "Not enough Coin!", "Revive Fail!").
// One live instance; callers check `instance` and call AddNotification.
//
// Until the toasts land this stand-in writes each message to the log.

#include <string>

#include "engine/core/component.h"

namespace brightvale {

class NotificationPopup : public bv::Behaviour<NotificationPopup> {
 public:
  static inline NotificationPopup* instance = nullptr;

  void AddNotification(const std::string& content);

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace brightvale
