#pragma once
// The Tenjin wrapper: level milestones, spins and custom events under Tenjin's names
// (attribution_events.h). One long-lived component, TenjinManager::Instance; the game
// calls it before SingularManager. Connects 2 s after its first frame. Events go to the
// sink (attribution_channel.h): the local log always, the server-to-server queue when a
// Tenjin key is configured.

#include <memory>
#include <string>

#include "engine/base/log.h"
#include "engine/core/component.h"
#include "game/analytics/attribution_events.h"
#include "game/analytics/attribution_sink.h"

namespace brightvale {

class TenjinManager : public bv::Component {
 public:
  static inline TenjinManager* Instance = nullptr;

  ~TenjinManager() override;

  void LevelCompleted(int level) {
    bv::log::info("Tenjin Checks");
    const std::string name = TenjinLevelEvent(level);
    if (name.empty()) return;
    Send(name, {{"level", std::to_string(level)}});
    bv::log::info("<color=cyan>(Tenjin)</color> ", name);
  }
  void SpinWheel() { Send(TenjinSpinEvent(), {}); }
  void CustomEvent(const std::string& eventName) { Send(TenjinCustomEvent(eventName), {}); }

  // On the phone: the client for ApiKey, the store type, connect. Here the session is the
  // server-to-server client's, so this only logs and counts.
  void TenjinConnect();
  int connects() const { return connects_; }

  void SetSink(std::unique_ptr<AttributionSink> sink) { sink_ = std::move(sink); }
  AttributionSink* sink() const { return sink_.get(); }

  std::unique_ptr<bv::Component> clone() const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Send(const std::string& name, const EventValues& values) {
    if (sink_) sink_->Record(name, values);
  }
  std::unique_ptr<AttributionSink> sink_;
  int connects_ = 0;
};

}  // namespace brightvale
