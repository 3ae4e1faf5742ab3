#include "game/analytics/attribution_channel.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace brightvale {

AttributionChannel::AttributionChannel(std::string service, std::shared_ptr<EventLog> log,
                                       std::shared_ptr<EventQueue> queue, std::unique_ptr<S2SClient> client)
    : service_(std::move(service)),
      log_(std::move(log)),
      queue_(std::move(queue)),
      client_(std::move(client)) {}

AttributionChannel::~AttributionChannel() = default;

void AttributionChannel::Record(const std::string& name, const EventValues& values) {
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  if (log_) log_->Append(now, service_, name, values);
  if (!client_ || !queue_) return;
  nlohmann::json v = nlohmann::json::object();
  for (const auto& [k, val] : values) v[k] = val;
  QueuedEvent e;
  e.service = service_;
  e.name = name;
  e.valuesJson = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  e.time = now;
  queue_->Push(e);
}

void AttributionChannel::SetCustomUserId(const std::string& id) {
  if (client_) client_->SetCustomUserId(id);
}

void AttributionChannel::Pump() {
  if (client_) client_->Update();
}

}  // namespace brightvale
