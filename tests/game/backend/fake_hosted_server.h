#pragma once
// A loopback stand-in for the hosted backend's Client API: the documented request and
// answer shapes, one account, scripted replies for exact cases, and seeded random faults
// (refusing before doing anything, answering an error after applying, cutting the answer
// after applying, small delays) for the fault tests.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/net/loopback_server.h"

namespace brightvale::test {

class FakeHostedServer {
 public:
  struct Reply {
    enum Mode { Normal, Cut, Hang };
    using Headers = std::vector<std::pair<std::string, std::string>>;
    Reply() = default;
    Reply(int s, std::string b, Headers h = {}, Mode m = Normal)
        : status(s), body(std::move(b)), headers(std::move(h)), mode(m) {}
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    Mode mode = Normal;
  };
  static Reply passThrough() { return Reply(0, ""); }

  struct Faults {
    double refuse = 0;     // 503 before doing anything
    double failAfter = 0;  // applied, then a 500
    double cutAfter = 0;   // applied, then the answer is cut off
    int maxDelayMs = 0;
  };

  explicit FakeHostedServer(unsigned seed = 1) : rng_(seed) {}
  ~FakeHostedServer() { stop(); }

  // Starts serving (again) on `port`, or a free port with 0; returns the base address.
  std::string start(int port = 0) {
    stop();
    server_ = std::make_unique<bv::test::LoopbackServer>();
    server_->server().Post(R"(/Client/(\w+))",
                           [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    return server_->start(port);
  }
  void stop() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    if (server_) server_->stop();
    server_.reset();
    std::lock_guard lock(mutex_);
    release_ = false;
  }

  // --- state, all behind the lock
  void script(std::vector<Reply> replies) {
    std::lock_guard lock(mutex_);
    for (auto& r : replies) script_.push_back(std::move(r));
  }
  // Every later request of `op` gets this reply (a title setting, a throttle that lasts).
  void answerAlways(const std::string& op, Reply r) {
    std::lock_guard lock(mutex_);
    always_[op] = std::move(r);
  }
  // Logins that ask for the profile's locations are refused, as a title that keeps them does.
  void refuseProfileConstraints() {
    std::lock_guard lock(mutex_);
    refuseProfile_ = true;
  }
  std::vector<std::string> userAgents() {
    std::lock_guard lock(mutex_);
    return userAgents_;
  }
  std::vector<std::string> bodies() {
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  void setFaults(Faults f) {
    std::lock_guard lock(mutex_);
    faults_ = f;
  }
  void expireTicket() {
    std::lock_guard lock(mutex_);
    ticket_.clear();
  }
  void setBalance(const std::string& code, int v) {
    std::lock_guard lock(mutex_);
    balances_[code] = v;
  }
  int balance(const std::string& code) {
    std::lock_guard lock(mutex_);
    return balances_[code];
  }
  void setTitleData(const std::string& key, const std::string& v) {
    std::lock_guard lock(mutex_);
    titleData_[key] = v;
  }
  std::string userData(const std::string& key) {
    std::lock_guard lock(mutex_);
    return userData_[key];
  }
  void setCountry(const std::string& c) {
    std::lock_guard lock(mutex_);
    country_ = c;
  }
  std::vector<std::string> ops() {
    std::lock_guard lock(mutex_);
    return ops_;
  }
  std::vector<std::string> authHeaders() {
    std::lock_guard lock(mutex_);
    return auth_;
  }
  void clearOps() {
    std::lock_guard lock(mutex_);
    ops_.clear();
    auth_.clear();
    userAgents_.clear();
    bodies_.clear();
  }

  static std::string ok(const nlohmann::json& data) {
    return nlohmann::json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump();
  }
  static std::string error(int http, const std::string& name, int code, const std::string& message) {
    return nlohmann::json{
        {"code", http}, {"status", "Error"}, {"error", name}, {"errorCode", code}, {"errorMessage", message}}
        .dump();
  }

 private:
  void send(httplib::Response& res, const Reply& r) {
    res.status = r.status;
    for (const auto& [n, v] : r.headers) res.set_header(n, v);
    if (r.mode == Reply::Cut) {
      auto body = std::make_shared<std::string>(r.body);
      res.set_content_provider(body->size() + 100, "application/json",
                               [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) sink.write(body->data(), body->size() / 2);
                                 return false;
                               });
      return;
    }
    res.set_content(r.body, "application/json");
  }

  // A hanging reply holds its request until stop() or 3 s, then answers normally.
  void answerScripted(std::unique_lock<std::mutex>& lock, httplib::Response& res, Reply r) {
    if (r.mode == Reply::Hang) {
      released_.wait_for(lock, std::chrono::seconds(3), [this] { return release_; });
      r.mode = Reply::Normal;
    }
    lock.unlock();
    send(res, r);
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    const std::string op = req.matches[1];
    std::unique_lock lock(mutex_);
    ops_.push_back(op);
    auth_.push_back(req.get_header_value("X-Authorization"));
    userAgents_.push_back(req.get_header_value("User-Agent"));
    bodies_.push_back(req.body);
    if (auto it = always_.find(op); it != always_.end()) {
      answerScripted(lock, res, it->second);
      return;
    }
    if (refuseProfile_ && op == "LoginWithCustomID" &&
        req.body.find("InfoRequestParameters") != std::string::npos) {
      lock.unlock();
      send(res, {400, error(400, "RequestViewConstraintParamsNotAllowed", 1303,
                            "Invalid view constraints: ShowLocations is not allowed")});
      return;
    }
    // A scripted reply of status 0 lets that request through to the normal handling.
    if (!script_.empty() && script_.front().status == 0) {
      script_.pop_front();
    } else if (!script_.empty()) {
      Reply r = std::move(script_.front());
      script_.pop_front();
      answerScripted(lock, res, std::move(r));
      return;
    }
    std::uniform_real_distribution<double> u(0, 1);
    const int delay =
        faults_.maxDelayMs > 0 ? std::uniform_int_distribution<int>(0, faults_.maxDelayMs)(rng_) : 0;
    Reply reply;
    if (u(rng_) < faults_.refuse) {
      reply = {503, error(503, "ServiceUnavailable", 1123, "try later")};
    } else {
      reply = apply(op, req);
      const double r = u(rng_);
      if (reply.status == 200 && r < faults_.failAfter)
        reply = {500, error(500, "InternalServerError", 1110, "lost")};
      else if (reply.status == 200 && r < faults_.failAfter + faults_.cutAfter)
        reply.mode = Reply::Cut;
    }
    lock.unlock();
    if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    send(res, reply);
  }

  // The operation's effect and answer; called under the lock.
  Reply apply(const std::string& op, const httplib::Request& req) {
    const nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
    if (!body.is_object()) return {400, error(400, "InvalidRequest", 1071, "body is not JSON")};
    if (op == "LoginWithCustomID") {
      ticket_ = "T" + std::to_string(++tickets_) + "-secret-ticket";
      nlohmann::json profile = {{"PlayerId", "P1"}, {"Locations", nlohmann::json::array()}};
      if (!country_.empty()) profile["Locations"].push_back({{"CountryCode", country_}});
      return {200, ok({{"SessionTicket", ticket_},
                       {"PlayFabId", "P1"},
                       {"NewlyCreated", tickets_ == 1},
                       {"InfoResultPayload", {{"PlayerProfile", profile}}}})};
    }
    if (ticket_.empty() || req.get_header_value("X-Authorization") != ticket_)
      return {401, error(401, "InvalidSessionTicket", 1100, "session ticket not valid")};
    if (op == "GetUserInventory")
      return {200, ok({{"Inventory", nlohmann::json::array()}, {"VirtualCurrency", balances_}})};
    if (op == "AddUserVirtualCurrency" || op == "SubtractUserVirtualCurrency") {
      const std::string code = body.value("VirtualCurrency", "");
      const int amount = body.value("Amount", 0);
      int& b = balances_[code];
      b += op[0] == 'A' ? amount : -amount;
      return {
          200,
          ok({{"Balance", b}, {"BalanceChange", amount}, {"VirtualCurrency", code}, {"PlayFabId", "P1"}})};
    }
    if (op == "GetTitleData") {
      nlohmann::json data = nlohmann::json::object();
      for (const auto& [k, v] : titleData_) data[k] = v;
      return {200, ok({{"Data", data}})};
    }
    if (op == "GetUserData") {
      nlohmann::json data = nlohmann::json::object();
      for (const auto& [k, v] : userData_)
        if (!v.empty()) data[k] = {{"Value", v}, {"Permission", "Private"}};
      return {200, ok({{"Data", data}, {"DataVersion", version_}})};
    }
    if (op == "UpdateUserData") {
      if (body.contains("Data") && body["Data"].is_object())
        for (auto it = body["Data"].begin(); it != body["Data"].end(); ++it)
          userData_[it.key()] = it.value().is_string() ? it.value().get<std::string>() : "";
      return {200, ok({{"DataVersion", ++version_}})};
    }
    return {404, error(404, "APINotFound", 1000, "no such operation")};
  }

  std::unique_ptr<bv::test::LoopbackServer> server_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::deque<Reply> script_;
  Faults faults_;
  std::mt19937 rng_;
  std::string ticket_;
  int tickets_ = 0;
  int version_ = 0;
  std::string country_;
  std::map<std::string, int> balances_{{"CN", 100}, {"LV", 1}, {"SR", 0}};
  std::map<std::string, std::string> titleData_;
  std::map<std::string, std::string> userData_;
  std::vector<std::string> ops_;
  std::vector<std::string> auth_;
  std::vector<std::string> userAgents_;
  std::vector<std::string> bodies_;
  std::map<std::string, Reply> always_;
  bool refuseProfile_ = false;
};

}  // namespace brightvale::test
