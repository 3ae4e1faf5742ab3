#include "game/offerwall/youmi_sdk.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "game/backend/install_backend.h"

namespace brightvale {

namespace {

using bv::bridge::Handle;
using bv::bridge::kNoHandle;

void Release(bv::bridge::Bridge& b, Handle& h) {
  b.release(h);
  h = kNoHandle;
}

}  // namespace

void YoumiSDK::Awake() {
  if (Instance && Instance != this) {
    world().destroy(object());
    return;
  }
  Instance = this;
  owner_ = true;
  if (!bridge) bridge = bv::bridge::makePlatformBridge();
}

void YoumiSDK::OnDestroy() {
  if (!owner_) return;
  Instance = nullptr;
  // The handles belong to this bridge; the next scene's component makes its own.
  if (bridge) {
    Release(*bridge, application);
    Release(*bridge, youmiInstance);
  }
}

bool YoumiSDK::Step(const bv::bridge::BridgeResult& r, const char* what, Handle& into) {
  if (!r.ok()) {
    bv::log::error("(Youmi) ", what, " failed: ", r.error);
    return false;
  }
  into = r.handle;
  return true;
}

bool YoumiSDK::Init(const std::string& aid) {
  if (!bridge) bridge = bv::bridge::makePlatformBridge();
  bv::bridge::Bridge& b = *bridge;
  Handle sdkClass = kNoHandle;
  bool initialised = false;
  if (Step(b.findClass(kYoumiPlayerClass), "Init: player class lookup", playerClass) &&
      Step(b.getStaticField(playerClass, "currentActivity"), "Init: current activity", currentActivity) &&
      Step(b.call(currentActivity, "getApplication", {}), "Init: getApplication", application)) {
    const bool found = Step(b.findClass(kYoumiSdkClass), "Init: youmi sdk class lookup", sdkClass);
    if (found) bv::log::info("Get youmi sdk class: ", b.describe(sdkClass));
    if (found && Step(b.callStatic(sdkClass, "getInstance", {}), "Init: getInstance", youmiInstance) &&
        youmiInstance != kNoHandle) {
      bv::log::info("Youmi instance: ", b.describe(youmiInstance));
      Handle ignored = kNoHandle;
      initialised = Step(b.call(youmiInstance, "init", {application, aid}), "Init: init", ignored);
      Release(b, ignored);
    } else if (found) {
      bv::log::error("(Youmi) Init failed: the library gave no instance; the wall stays unavailable");
    }
  }
  Release(b, playerClass);
  Release(b, currentActivity);
  Release(b, sdkClass);
  if (!initialised) Release(b, youmiInstance);
  return initialised;
}

bool YoumiSDK::ShowOfferWall(const std::string& uid) {
  if (youmiInstance == kNoHandle || application == kNoHandle || !bridge) {
    bv::log::warn("(Youmi) ShowOfferWall: the library is not initialised; the wall is unavailable");
    return false;
  }
  bv::log::info("Current Application: ", bridge->describe(application));
  Handle ignored = kNoHandle;
  const bool ok =
      Step(bridge->call(youmiInstance, "startOffersWall", {application, uid}), "ShowOfferWall", ignored);
  bridge->release(ignored);
  return ok;
}

void YoumiSDKManager::Awake() {
  if (Instance && Instance != this) {
    world().destroy(object());
    return;
  }
  Instance = this;
}

void YoumiSDKManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void YoumiSDKManager::Start() {
  _uid = deviceId ? deviceId() : DeviceIdentifier();
  if (YoumiSDK::Instance)
    YoumiSDK::Instance->Init(_aid);
  else
    bv::log::error("(Youmi) Init failed: no YoumiSDK component in the scene");
}

bool YoumiSDKManager::ShowOfferWall() {
  if (!YoumiSDK::Instance) {
    bv::log::warn("(Youmi) ShowOfferWall: no YoumiSDK component; the wall is unavailable");
    return false;
  }
  return YoumiSDK::Instance->ShowOfferWall(_uid);
}

}  // namespace brightvale
