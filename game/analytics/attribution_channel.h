#pragma once
// One service's path for its events: every event is written to the shared local log; when
// the service has a key, it is also queued on disk for the server-to-server client.

#include <memory>
#include <string>

#include "game/analytics/attribution_sink.h"
#include "game/analytics/event_log.h"
#include "game/analytics/event_queue.h"
#include "game/analytics/s2s_client.h"

namespace brightvale {

class AttributionChannel final : public AttributionSink {
 public:
  // `client` may be null: the service is not configured and only the log is written.
  AttributionChannel(std::string service, std::shared_ptr<EventLog> log, std::shared_ptr<EventQueue> queue,
                     std::unique_ptr<S2SClient> client);
  ~AttributionChannel() override;

  void Record(const std::string& name, const EventValues& values) override;
  void SetCustomUserId(const std::string& id) override;
  void Pump() override;

  S2SClient* client() const { return client_.get(); }

 private:
  std::string service_;
  std::shared_ptr<EventLog> log_;
  std::shared_ptr<EventQueue> queue_;
  std::unique_ptr<S2SClient> client_;
};

}  // namespace brightvale
