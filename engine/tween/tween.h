#pragma once
// Handles to tweens made by a TweenManager. A handle is a manager pointer plus a slot and a
// generation, 16 bytes, copied freely. It never dangles: once its tween has completed or been
// killed (or was never made, as for a refused request) every call is a harmless no-op and the
// queries report an inactive tween. Handles must not outlive their manager (the world's manager
// lives as long as the world).
//
// Options chain and return the handle by value:
//   tweens.to(getX, setX, 3.0f, 0.3).setEase(Ease::OutQuad).setDelay(0.1).onComplete(done);
// Timing options (delay, loops) and the start options (relative, from, additive) are fixed once a
// tween has started or has been put into a sequence; later calls are refused with a log line.
// The ease, the time scale, the target key, the link and pausing can change at any time.
// Callbacks cannot be changed from inside the callbacks of the same tween (or sequence).
//
// Tweens nested in a sequence live on the sequence's time: their own delay and loops count inside
// it, but their pause, time scale and unscaled setting are not used, and complete() refuses them.
//
// Callbacks: onStart when the tween begins after its delay (start values just read);
// onUpdate after each frame's values are written; onStepComplete at the end of every loop;
// onComplete at the end; onKill last of all, whatever ended the tween (completion included), except
// a link that expired, which kills silently.

#include <cstdint>
#include <memory>

#include "engine/base/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_types.h"

namespace bv {

class TweenManager;
class Tween;
namespace tween_detail {
class TweenNode;
}

// Queries and controls common to every handle.
class TweenRef {
 public:
  TweenRef() = default;

  bool isActive() const;   // made, and neither completed nor killed
  bool isPlaying() const;  // active and not paused (a nested tween: its sequence is not paused)
  bool isNested() const;
  // Seconds along its timeline, delay included; duration() is delay + loops * loop duration
  // (infinity for endless loops), so a finished tween has elapsed() == duration().
  double elapsed() const;
  double duration() const;
  double loopDuration() const;

  // complete = true jumps to the end as one large step (every callback on the way fires; values
  // end at their end values), fires onComplete, then onKill. Endless loops end at the end of the
  // current loop. Called from the tween's own callbacks it takes effect when they return.
  void kill(bool complete = false) const;
  void complete() const { kill(true); }
  void pause() const;
  void play() const;
  // Back to the start values silently (start values are not read again) and plays from 0.
  void restart() const;

  friend bool operator==(const TweenRef&, const TweenRef&) = default;

 protected:
  TweenRef(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
      : manager_(manager), slot_(slot), gen_(generation) {}

  tween_detail::TweenNode* node() const;

  enum class Hook { Start, Update, StepComplete, Complete, Kill };
  void doEase(Ease e) const;
  void doEaseParams(const EaseParams& p) const;
  void doOvershoot(float overshoot) const;
  void doElastic(float amplitude, float period) const;
  void doDelay(double seconds) const;
  void doLoops(int count, LoopType type) const;
  void doUpdate(bool unscaledTime) const;
  void doTimeScale(double scale) const;
  void doAmbient(bool ambient) const;
  void doTarget(const void* key) const;
  void doLink(std::weak_ptr<const void> link) const;
  void doHook(Hook hook, TweenCallback fn) const;

  TweenManager* manager_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;  // 0 never names a tween
};

// The chainable options, returning the concrete handle type.
template <class Self>
class TweenOptions : public TweenRef {
 public:
  Self setEase(Ease e) const {
    doEase(e);
    return self();
  }
  Self setEase(Ease e, const EaseParams& p) const {
    doEase(e);
    doEaseParams(p);
    return self();
  }
  Self setOvershoot(float overshoot) const {
    doOvershoot(overshoot);
    return self();
  }
  Self setElastic(float amplitude, float period) const {
    doElastic(amplitude, period);
    return self();
  }
  // Waits this long before the first loop only.
  Self setDelay(double seconds) const {
    doDelay(seconds);
    return self();
  }
  // count >= 1, or kInfiniteLoops (-1).
  Self setLoops(int count, LoopType type = LoopType::Restart) const {
    doLoops(count, type);
    return self();
  }
  // true: advances on the unscaled frame time (runs while the game is paused).
  Self setUpdate(bool unscaledTime) const {
    doUpdate(unscaledTime);
    return self();
  }
  Self setTimeScale(double scale) const {
    doTimeScale(scale);
    return self();
  }
  // An endless decoration (a bobbing logo, a pulsing cue): while the manager's ambient rest
  // is on it plays to the end of its current cycle, where it looks as it did at the start,
  // and holds there; see TweenManager::setAmbientResting.
  Self setAmbient(bool ambient = true) const {
    doAmbient(ambient);
    return self();
  }
  // The key for TweenManager::kill / complete / isTweening; only compared, never dereferenced.
  Self setTarget(const void* key) const {
    doTarget(key);
    return self();
  }
  Self setId(const void* key) const {
    doTarget(key);
    return self();
  }  // same key as setTarget
  // When the linked object is gone the tween dies silently before touching it again.
  Self setLink(std::weak_ptr<const void> link) const {
    doLink(std::move(link));
    return self();
  }

  Self onStart(TweenCallback fn) const {
    doHook(Hook::Start, std::move(fn));
    return self();
  }
  Self onUpdate(TweenCallback fn) const {
    doHook(Hook::Update, std::move(fn));
    return self();
  }
  Self onStepComplete(TweenCallback fn) const {
    doHook(Hook::StepComplete, std::move(fn));
    return self();
  }
  Self onComplete(TweenCallback fn) const {
    doHook(Hook::Complete, std::move(fn));
    return self();
  }
  Self onKill(TweenCallback fn) const {
    doHook(Hook::Kill, std::move(fn));
    return self();
  }

 protected:
  TweenOptions() = default;
  TweenOptions(TweenManager* m, std::uint32_t slot, std::uint32_t gen) : TweenRef(m, slot, gen) {}

 private:
  Self self() const { return static_cast<const Self&>(*this); }
};

class Tween : public TweenOptions<Tween> {
 public:
  Tween() = default;

  // End = start + the given end value (a punch is always relative to its start).
  Tween setRelative(bool on = true) const;
  // Plays from this value to the value the property has when the tween starts.
  Tween setFrom(float v) const;
  Tween setFrom(Vec2 v) const;
  Tween setFrom(Vec3 v) const;
  Tween setFrom(Color v) const;
  // Adds its change to the property instead of writing it (value and punch tweens).
  Tween setAdditive(bool on = true) const;

 private:
  friend class TweenManager;
  friend class Sequence;
  Tween(TweenManager* m, std::uint32_t slot, std::uint32_t gen) : TweenOptions(m, slot, gen) {}
};

// A timeline of tweens and callbacks (see engine/tween/sequence_node.h for the stepping rules).
// Building is only possible before the sequence starts (its first update) or is nested; a tween
// can go in only if it has not started and is in no other sequence. Endless loops inside a
// sequence are refused with a log line: such a tween goes in with one loop.
class Sequence : public TweenOptions<Sequence> {
 public:
  Sequence() = default;
  operator Tween() const { return Tween(manager_, slot_, gen_); }

  Sequence Append(Tween t) const;             // at the current end
  Sequence Join(Tween t) const;               // at the start of the last item added
  Sequence Insert(double at, Tween t) const;  // at a time from the sequence start
  Sequence Prepend(Tween t) const;            // at 0, moving everything later by its duration
  Sequence AppendInterval(double seconds) const;
  Sequence PrependInterval(double seconds) const;
  Sequence AppendCallback(TweenCallback fn) const;
  Sequence InsertCallback(double at, TweenCallback fn) const;

 private:
  friend class TweenManager;
  Sequence(TweenManager* m, std::uint32_t slot, std::uint32_t gen) : TweenOptions(m, slot, gen) {}
  enum class Place { Append, Join, Insert, Prepend };
  Sequence place(Place where, double at, const Tween& t, const char* what) const;
};

}  // namespace bv
