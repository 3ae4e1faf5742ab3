#pragma once
// Opening a web address in the system browser, as a world system.
//
// Only http:// and https:// addresses with a host are accepted; anything else (file:,
// javascript:, a bare word, control characters) is refused with one log line. An accepted
// address is handed to xdg-open as one argument of an argv array (posix_spawnp, no shell),
// so nothing in it is ever interpreted. The system starts in Record mode: headless runs and
// tests keep the requests instead of opening anything; the windowed program switches to
// Launch.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace bv {

class UrlOpener final : public WorldSystem {
 public:
  enum class Mode { Record, Launch };
  enum class Result { Recorded, Launched, Refused, Failed };

  explicit UrlOpener(World&) {}

  static bool accepted(std::string_view url);
  // The program and its arguments for an accepted address: {"xdg-open", url}.
  static std::vector<std::string> argvFor(std::string_view url);

  void setMode(Mode m) { mode_ = m; }
  Mode mode() const { return mode_; }
  Result open(std::string_view url);
  // Every accepted request, in order (both modes).
  const std::vector<std::string>& requests() const { return requests_; }

  FramePhase phase() const override { return FramePhase::Render; }
  void step(World&) override {}

 private:
  Mode mode_ = Mode::Record;
  std::vector<std::string> requests_;
};

}  // namespace bv
