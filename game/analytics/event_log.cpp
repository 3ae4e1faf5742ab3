#include "game/analytics/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/store/move_aside.h"

namespace brightvale {

namespace {

// Every line must be an object with the four fields; anything else is damage.
bool Readable(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;  // absent: nothing to check
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) return false;  // the last line lacks its newline: torn
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("time") || !j.contains("service") ||
        !j.contains("name") || !j.contains("values"))
      return false;
  }
  return true;
}

}  // namespace

std::string EventLog::Line(double unixTime, const std::string& service, const std::string& name,
                           const EventValues& values) {
  nlohmann::json values_json = nlohmann::json::object();
  for (const auto& [k, v] : values) values_json[k] = v;
  nlohmann::json j = {{"time", unixTime}, {"service", service}, {"name", name}, {"values", values_json}};
  // Replacement keeps a name with broken UTF-8 from throwing out of dump().
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

EventLog::EventLog(std::filesystem::path file) : file_(std::move(file)) {
  if (!Readable(file_)) {
    bv::MoveAsideResult r = bv::moveAside(file_, std::chrono::system_clock::now());
    if (r.ok) {
      movedAside_ = r.movedTo;
      bv::log::warn("Attribution: the event log ", file_.string(), " is damaged; moved to ",
                    r.movedTo.string(), ", a new one starts");
    } else {
      bv::log::error("Attribution: the event log ", file_.string(), " is damaged and cannot be moved aside (",
                     r.error, "); events are not logged this run");
      return;
    }
  }
  fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0)
    bv::log::error("Attribution: cannot open the event log ", file_.string(), ": ", std::strerror(errno));
}

EventLog::~EventLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool EventLog::Append(double unixTime, const std::string& service, const std::string& name,
                      const EventValues& values) {
  if (fd_ < 0) return false;
  const std::string line = Line(unixTime, service, name, values);
  ssize_t n;
  do {
    n = ::write(fd_, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(line.size())) {
    bv::log::error("Attribution: writing the event log failed: ",
                   n < 0 ? std::strerror(errno) : "short write");
    return false;
  }
  return true;
}

}  // namespace brightvale
