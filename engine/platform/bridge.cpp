#include "engine/platform/bridge.h"

namespace bv::bridge {

namespace {

// No managed runtime here: lookups fail by name, and a call on a handle that could never
// have been made fails the same way, so callers need no desktop special case.
class DesktopBridge final : public Bridge {
 public:
  BridgeResult findClass(std::string_view name) override {
    return {kNoHandle, "class '" + std::string(name) + "' not found: no Android runtime on this platform"};
  }
  BridgeResult getStaticField(Handle cls, std::string_view field) override {
    return Missing(cls, "field '" + std::string(field) + "'");
  }
  BridgeResult callStatic(Handle cls, std::string_view method, const std::vector<Arg>&) override {
    return Missing(cls, "static method '" + std::string(method) + "'");
  }
  BridgeResult call(Handle object, std::string_view method, const std::vector<Arg>&) override {
    return Missing(object, "method '" + std::string(method) + "'");
  }
  void release(Handle) override {}
  std::string describe(Handle handle) const override {
    return handle == kNoHandle ? "null" : "handle " + std::to_string(handle);
  }

 private:
  static BridgeResult Missing(Handle h, const std::string& what) {
    return {kNoHandle, what + " on " +
                           (h == kNoHandle ? std::string("null") : "handle " + std::to_string(h)) +
                           ": no Android runtime on this platform"};
  }
};

}  // namespace

std::unique_ptr<Bridge> makePlatformBridge() { return std::make_unique<DesktopBridge>(); }

}  // namespace bv::bridge
