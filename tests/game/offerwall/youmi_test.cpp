// The native offer wall over the platform bridge: the desktop bridge's failure lines, and
// the exact calls made where the library exists (a scripted bridge).

#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/platform/bridge.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/offerwall/youmi_sdk.h"

namespace brightvale::test {
namespace {

using bv::bridge::Arg;
using bv::bridge::BridgeResult;
using bv::bridge::Handle;

// A runtime that knows the player class and, unless told otherwise, the library; every
// call is written down as "target.method(args)".
class ScriptedBridge final : public bv::bridge::Bridge {
 public:
  bool hasLibrary = true;
  bool singleton = true;
  std::vector<std::string> calls;
  std::map<Handle, int> live;

  BridgeResult findClass(std::string_view name) override {
    calls.push_back("find " + std::string(name));
    if (name == kYoumiPlayerClass) return Make("PlayerClass");
    if (name == kYoumiSdkClass && hasLibrary) return Make("SdkClass");
    return {0, "ClassNotFoundException"};
  }
  BridgeResult getStaticField(Handle cls, std::string_view field) override {
    calls.push_back(Name(cls) + "." + std::string(field));
    return Make("Activity");
  }
  BridgeResult callStatic(Handle cls, std::string_view method, const std::vector<Arg>& args) override {
    calls.push_back(Name(cls) + "." + std::string(method) + Args(args));
    if (!singleton) return {};
    return Make("Sdk");
  }
  BridgeResult call(Handle object, std::string_view method, const std::vector<Arg>& args) override {
    calls.push_back(Name(object) + "." + std::string(method) + Args(args));
    if (method == "getApplication") return Make("Application");
    return {};
  }
  void release(Handle h) override {
    if (h) live.erase(h);
  }
  std::string describe(Handle h) const override { return h ? Name(h) : "null"; }

 private:
  BridgeResult Make(const std::string& what) {
    names_[++next_] = what;
    live[next_] = 1;
    return {next_, ""};
  }
  std::string Name(Handle h) const {
    auto it = names_.find(h);
    return it == names_.end() ? "?" : it->second;
  }
  std::string Args(const std::vector<Arg>& args) const {
    std::string out = "(";
    for (const Arg& a : args) {
      if (out.size() > 1) out += ", ";
      if (auto* h = std::get_if<Handle>(&a))
        out += Name(*h);
      else if (auto* s = std::get_if<std::string>(&a))
        out += "'" + *s + "'";
    }
    return out + ")";
  }
  std::map<Handle, std::string> names_;
  Handle next_ = 0;
};

struct YoumiRig {
  explicit YoumiRig(std::shared_ptr<bv::bridge::Bridge> bridge) {
    bv::log::setMinLevel(bv::LogLevel::Off);
    bv::Object& o = world.createObject("Youmi");
    o.setActive(false);
    sdk = &o.addComponent<YoumiSDK>();
    sdk->bridge = std::move(bridge);
    manager = &o.addComponent<YoumiSDKManager>();
    manager->_aid = "1234567";
    manager->deviceId = [] { return std::string("device-42"); };
  }
  ~YoumiRig() {
    world.destroyAllNow(true);
    bv::log::setMinLevel(bv::LogLevel::Info);
  }
  void Start() {
    world.find("Youmi")->setActive(true);
    bv::runFrames(world, platform, 1);
  }
  bv::HeadlessPlatform platform;
  bv::World world;
  YoumiSDK* sdk = nullptr;
  YoumiSDKManager* manager = nullptr;
};

TEST(Youmi, DesktopBridgeFindsNoClassAndTheWallIsUnavailable) {
  YoumiRig rig(bv::bridge::makePlatformBridge());
  bv::log::Capture log;
  EXPECT_FALSE(rig.manager->ShowOfferWall()) << "before Init has run";
  rig.Start();
  EXPECT_EQ(rig.manager->_uid, "device-42");
  EXPECT_TRUE(
      log.contains("(Youmi) Init: player class lookup failed: class 'com.brightvale.game.GamePlayer' "
                   "not found: no Android runtime on this platform"))
      << log.text();
  EXPECT_EQ(YoumiSDK::youmiInstance, bv::bridge::kNoHandle);
  EXPECT_EQ(YoumiSDK::application, bv::bridge::kNoHandle);
  EXPECT_FALSE(rig.manager->ShowOfferWall());
  EXPECT_TRUE(log.contains("(Youmi) ShowOfferWall: the library is not initialised; the wall is unavailable"));
  // Every call on the desktop bridge fails with a line, whatever the handle.
  auto b = bv::bridge::makePlatformBridge();
  EXPECT_FALSE(b->getStaticField(7, "x").ok());
  EXPECT_FALSE(b->callStatic(0, "getInstance", {}).ok());
  EXPECT_FALSE(b->call(3, "init", {Handle{1}, std::string("a")}).ok());
  b->release(0);
  b->release(99);
}

TEST(Youmi, WhereTheLibraryExistsTheCallsAreExactAndHandlesReleased) {
  auto bridge = std::make_shared<ScriptedBridge>();
  YoumiRig rig(bridge);
  bv::log::Capture log;
  rig.Start();
  const std::vector<std::string> init = {
      "find com.brightvale.game.GamePlayer",
      "PlayerClass.currentActivity",
      "Activity.getApplication()",
      "find net.youmi.overseas.android.YoumiOffersWallSdk",
      "SdkClass.getInstance()",
      "Sdk.init(Application, '1234567')",
  };
  EXPECT_EQ(bridge->calls, init);
  EXPECT_TRUE(log.contains("Get youmi sdk class: SdkClass"));
  EXPECT_TRUE(log.contains("Youmi instance: Sdk"));
  EXPECT_EQ(bridge->live.size(), 2u) << "only the application and the singleton are kept";
  EXPECT_TRUE(rig.manager->ShowOfferWall());
  EXPECT_EQ(bridge->calls.back(), "Sdk.startOffersWall(Application, 'device-42')");
  EXPECT_TRUE(log.contains("Current Application: Application"));
}

TEST(Youmi, NoSingletonOrNoLibraryMeansLaterTapsDoNothing) {
  for (const bool noLibrary : {false, true}) {
    SCOPED_TRACE(noLibrary ? "no library class" : "no singleton");
    auto bridge = std::make_shared<ScriptedBridge>();
    bridge->singleton = false;
    bridge->hasLibrary = !noLibrary;
    YoumiRig rig(bridge);
    rig.Start();
    const size_t calls = bridge->calls.size();
    EXPECT_FALSE(rig.manager->ShowOfferWall());
    EXPECT_EQ(bridge->calls.size(), calls) << "no call reaches the library";
    EXPECT_LE(bridge->live.size(), 1u) << "at most the application is held";
  }
}

}  // namespace
}  // namespace brightvale::test
