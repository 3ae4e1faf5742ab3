#pragma once
// The Singular wrapper: level milestones (two events above level 10), spins and custom
// events under Singular's "_brightvale" names (attribution_events.h), and `Main`, which
// hands Singular the device identifier as the custom user id 1.5 s after its first frame.
// One long-lived component, SingularManager::Instance, called after TenjinManager. Events
// go to the sink: the local log always, the server-to-server queue when a Singular key is
// configured.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "game/analytics/attribution_events.h"
#include "game/analytics/attribution_sink.h"

namespace brightvale {

class SingularManager : public bv::Component {
 public:
  static inline SingularManager* Instance = nullptr;

  ~SingularManager() override;

  void LevelCompleted(int level) {
    const std::vector<std::string> names = SingularLevelEvents(level);
    if (names.empty()) return;
    for (const std::string& n : names) Send(n, {{"level", std::to_string(level)}});
    bv::log::info("<color=cyan>(Singular)</color> ", names.front());
  }
  void SpinWheel() { Send(SingularSpinEvent(), {}); }
  void CustomEvent(const std::string& eventName) { Send(SingularCustomEvent(eventName), {}); }

  void SetCustomUserId(const std::string& id) {
    customUserId_ = id;
    if (sink_) sink_->SetCustomUserId(id);
  }
  const std::string& customUserId() const { return customUserId_; }

  void SetSink(std::unique_ptr<AttributionSink> sink) { sink_ = std::move(sink); }
  AttributionSink* sink() const { return sink_.get(); }

  std::unique_ptr<bv::Component> clone() const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Send(const std::string& name, const EventValues& values) {
    if (sink_) sink_->Record(name, values);
  }
  std::unique_ptr<AttributionSink> sink_;
  std::string customUserId_;
};

// Registers as Singular's link handler (a resolved link does nothing) and, 1.5 s after its
// first frame, hands Singular the custom user id: the device identifier, the player's
// identity everywhere.
class Main : public bv::Behaviour<Main> {
 public:
  std::function<std::string()> userId;  // empty: PlayfabManager's device id, if any
  void OnSingularLinkResolved(const std::string&) {}

 protected:
  void Start() override;
};

}  // namespace brightvale
