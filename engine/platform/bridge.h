#pragma once
// A small bridge to the phone's managed runtime: classes found by name, static fields and
// static or instance methods called by name, results held as handles until released.
//
// Handles are plain numbers (0: none) so game code can keep them in static fields the way
// the native libraries' call sites expect. Every operation answers a BridgeResult; a
// failure carries the bridge's error text and no handle, and nothing throws. The desktop
// has no managed runtime: its bridge finds no class, so every chain of calls ends at its
// first lookup with one error line the caller logs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bv::bridge {

using Handle = std::uint64_t;
inline constexpr Handle kNoHandle = 0;

// An argument of a call: a handle stands for an object the bridge already holds.
using Arg = std::variant<bool, std::int64_t, double, std::string, Handle>;

struct BridgeResult {
  Handle handle = kNoHandle;  // the object returned, if any
  std::string error;          // empty on success

  bool ok() const { return error.empty(); }
};

class Bridge {
 public:
  virtual ~Bridge() = default;

  virtual BridgeResult findClass(std::string_view name) = 0;
  virtual BridgeResult getStaticField(Handle cls, std::string_view field) = 0;
  virtual BridgeResult callStatic(Handle cls, std::string_view method, const std::vector<Arg>& args) = 0;
  virtual BridgeResult call(Handle object, std::string_view method, const std::vector<Arg>& args) = 0;
  // Releasing kNoHandle or an unknown handle does nothing.
  virtual void release(Handle handle) = 0;
  // A readable name for a handle in log lines ("null" for none).
  virtual std::string describe(Handle handle) const = 0;
};

// The bridge of this platform: on the desktop one that finds no class.
std::unique_ptr<Bridge> makePlatformBridge();

}  // namespace bv::bridge
