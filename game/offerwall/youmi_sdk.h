#pragma once
// The Youmi offer wall, a native phone library reached through the platform bridge
// (engine/platform/bridge.h): YoumiSDK makes the calls by name, YoumiSDKManager holds the
// game's settings for it (app id, user id) and is what the popup's Youmi button calls.
//
// Init reads the current activity through the engine's player class, takes the
// application from it and initialises the library's singleton with the app id; handles
// of the player class, the activity and the library class are released at the end,
// the application and the singleton are kept for opening the wall. Any failed lookup or
// call ends the operation with one line carrying the bridge's error. On the desktop the
// bridge finds no class, so Init logs its failure and the wall reports itself unavailable.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/bridge.h"

namespace brightvale {

// The engine's player class on the phone, through which the current activity is read.
inline constexpr const char* kYoumiPlayerClass = "com.brightvale.game.GamePlayer";
inline constexpr const char* kYoumiSdkClass = "net.youmi.overseas.android.YoumiOffersWallSdk";

class YoumiSDK : public bv::Behaviour<YoumiSDK> {
 public:
  static inline YoumiSDK* Instance = nullptr;
  static inline bv::bridge::Handle playerClass = bv::bridge::kNoHandle;
  static inline bv::bridge::Handle currentActivity = bv::bridge::kNoHandle;
  static inline bv::bridge::Handle application = bv::bridge::kNoHandle;
  static inline bv::bridge::Handle youmiInstance = bv::bridge::kNoHandle;

  // Empty at Awake: the platform's bridge.
  std::shared_ptr<bv::bridge::Bridge> bridge;

  // True when the library's init was called.
  bool Init(const std::string& aid);
  // True when the wall was asked to open; false (one line) before a successful Init.
  bool ShowOfferWall(const std::string& uid);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Logs the failed step with the bridge's error; false when it failed.
  bool Step(const bv::bridge::BridgeResult& r, const char* what, bv::bridge::Handle& into);
  bool owner_ = false;
};

class YoumiSDKManager : public bv::Behaviour<YoumiSDKManager> {
 public:
  static inline YoumiSDKManager* Instance = nullptr;
  std::string _aid;  // the Youmi app id (settings); empty: not configured
  std::string _uid;  // the device's unique identifier, set at the first frame
  // Empty: DeviceIdentifier() from the backend's install.
  std::function<std::string()> deviceId;

  // False when the wall could not be opened (the button then says it is unavailable).
  bool ShowOfferWall();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace brightvale
