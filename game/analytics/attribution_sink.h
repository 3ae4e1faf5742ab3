#pragma once
// Where a wrapper's events go: the real path (attribution_channel.h) or a test's recorder.

#include <string>

#include "game/analytics/event_log.h"

namespace brightvale {

class AttributionSink {
 public:
  virtual ~AttributionSink() = default;
  virtual void Record(const std::string& name, const EventValues& values) = 0;
  virtual void SetCustomUserId(const std::string& id) = 0;
  // Once per frame, for the sink's own network work.
  virtual void Pump() = 0;
};

}  // namespace brightvale
