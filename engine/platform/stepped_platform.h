#pragma once
// Wraps a platform for recorded and replayed runs: a fixed time step (a window's frame
// times vary, and a recording replays exactly only on the step it was made with), and,
// when a replay drives the game, the replay's events in place of live pointers.
//
// While the replay runs, live pointer events are dropped; after its last frame a
// window hands input back to the player (windowed runs keep going) and a headless run
// ends (quitAtEnd).

#include "engine/input/input_recording.h"
#include "engine/platform/platform.h"

namespace bv {

class SteppedPlatform : public Platform {
 public:
  // `replayer` may be null (a recording run): only the step is fixed.
  SteppedPlatform(Platform& inner, double dt, InputReplayer* replayer, bool quitAtEnd)
      : inner_(inner), dt_(dt), replayer_(replayer), quitAtEnd_(quitAtEnd) {}

  bool pollEvents(World& world) override;
  double frameDt() override;
  void present(World& world) override { inner_.present(world); }
  Vec2 screenSize() const override { return inner_.screenSize(); }

  bool replaying() const { return replaying_; }

 private:
  Platform& inner_;
  double dt_;
  InputReplayer* replayer_;
  bool quitAtEnd_;
  bool replaying_ = true;
};

}  // namespace bv
