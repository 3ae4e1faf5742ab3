#pragma once
// TweenManager: owns every live tween and advances them once per frame.
//
// Requirements. Timed rules are tested frame by frame on a fixed clock, so timing is exact: a
// 0.3 s tween completes on the 3rd update of 0.1 s and on the 18th of 1/60 s (boundaries count as
// reached within kTweenEpsilon, time is kept in double). Kill and complete are safe at any time,
// including from inside callbacks during an update, and a killed tween never calls back again.
//
// Data. Top-level tweens sit in a vector of unique_ptr in creation order; a tween put into a
// sequence moves into the sequence. Handles address tweens through a slot table with generations,
// so a handle to a dead tween (or a reused slot) resolves to nothing. A killed tween leaves its
// slot at once but its memory (and its closures) only when no manager call is on the stack, at the
// end of the next update at the latest, so code that is running can never lose its tween.
//
// Order. update() advances the tweens that existed when it began, in creation order; a tween
// made during the update (from a callback) is first advanced by the next update, and one made
// between two updates gets the whole of the next update's time. An exception escaping a getter,
// setter or callback kills that tween (silently) with one log line; it never leaves update().
//
// kill(target) / complete(target) / isTweening(target) look at top-level tweens and sequences by
// their own key, not at tweens nested inside sequences.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_types.h"

namespace bv {

namespace tween_detail {
class TweenNode;
class SequenceNode;
}  // namespace tween_detail

class TweenManager {
 public:
  TweenManager();
  // Frees every tween without calling back.
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Tweens a property from the value the getter returns when the tween starts to `end`.
  Tween to(std::function<float()> getter, std::function<void(float)> setter, float end, double duration);
  Tween to(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end, double duration);
  Tween to(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, double duration);
  Tween to(std::function<Color()> getter, std::function<void(Color)> setter, Color end, double duration);

  // Shakes a property around its start value (formula in engine/tween/value_nodes.h): `vibrato`
  // whole oscillations over the tween, swinging back past the start by `elasticity` in [0,1].
  Tween punch(std::function<float()> getter, std::function<void(float)> setter, float punch, double duration,
              int vibrato = 10, float elasticity = 1);
  Tween punch(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 punch, double duration,
              int vibrato = 10, float elasticity = 1);
  Tween punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch, double duration,
              int vibrato = 10, float elasticity = 1);

  // A float from `from` to `to`, handed to the setter (a gauge, a counter).
  Tween value(float from, float to, double duration, std::function<void(float)> setter);
  // Runs fn after `seconds` (scaled time unless setUpdate(true)); fn runs before onComplete.
  Tween delayedCall(double seconds, TweenCallback fn);
  Sequence sequence();

  // Once per frame. Called from inside a tween callback it logs and does nothing.
  void update(double dt, double unscaledDt);

  // On: endless tweens marked setAmbient() finish the cycle they are in (both halves of a
  // Yoyo) and hold at its end until this is off again, so a screen nobody uses stops
  // changing. Other tweens are not affected.
  void setAmbientResting(bool on) { ambientResting_ = on; }
  bool ambientResting() const { return ambientResting_; }
  // Live ambient tweens that are not holding: whether a resting screen still changes.
  std::size_t ambientMoving() const;

  void killAll(bool complete = false);
  // Returns how many tweens it ended.
  int kill(const void* target, bool complete = false);
  int complete(const void* target) { return kill(target, true); }

  // Live top-level tweens and sequences (nested tweens count as part of their sequence).
  std::size_t count() const { return liveCount_; }
  std::size_t count(const void* target) const;
  bool isTweening(const void* target) const { return count(target) > 0; }

 private:
  friend class TweenRef;
  friend class Sequence;
  friend class tween_detail::TweenNode;

  struct Slot {
    tween_detail::TweenNode* node = nullptr;
    std::uint32_t gen = 1;
  };
  class Scope;

  template <class T>
  Tween makeValue(std::function<T()> getter, std::function<void(T)> setter, T end, double duration);
  template <class T>
  Tween makePunch(std::function<T()> getter, std::function<void(T)> setter, T punch, double duration,
                  int vibrato, float elasticity);
  Tween adopt(std::unique_ptr<tween_detail::TweenNode> node, double duration);
  tween_detail::TweenNode* resolve(std::uint32_t slot, std::uint32_t gen) const;
  std::uint32_t generation(std::uint32_t slot) const { return slots_[slot].gen; }

  void runTop(tween_detail::TweenNode& node);
  void endNode(tween_detail::TweenNode& node, bool complete);  // a handle's kill()
  void completeNode(tween_detail::TweenNode& root);
  void restartNode(tween_detail::TweenNode& root);
  void killNode(tween_detail::TweenNode& node, bool silent);
  bool nest(tween_detail::SequenceNode& seq, tween_detail::TweenNode& child, double at, bool prepend,
            const char* what);
  template <class F>
  void guarded(tween_detail::TweenNode& root, F&& f);
  void compact();

  std::vector<std::unique_ptr<tween_detail::TweenNode>> live_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveCount_ = 0;
  std::size_t garbage_ = 0;  // entries of live_ that are killed or were moved into a sequence
  int depth_ = 0;            // manager calls on the stack
  bool closing_ = false;
  bool ambientResting_ = false;
};

}  // namespace bv
