#pragma once
// An in-process backend for the manager's tests: the hosted behaviour in miniature, every
// answer delivered in a later Pump() (one round of answers per pump), and switches for
// the failures that matter: a login that fails, and a currency change that is applied
// but answered with an error (the answer lost on the way back).

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/backend/backend.h"

namespace brightvale::test {

class ScriptedBackend final : public Backend {
 public:
  CurrencyMap balances{{"CN", 100}, {"LV", 1}, {"SR", 0}};
  StringMap titleData;
  StringMap userData;
  std::string country;
  bool failLogin = false;
  int loseNextCurrencyAnswers = 0;  // applied, then answered with an error
  std::vector<std::string> ops;     // "Add CN 5", "Inventory", ...

  void LoginWithCustomID(const std::string&, bool, Callback<LoginInfo> done) override {
    ops.push_back("Login");
    later([this, done] {
      BackendResult<LoginInfo> r;
      if (failLogin) {
        r.error = {0, "ConnectionError", 0, "offline"};
      } else {
        loggedIn_ = true;
        r.value = LoginInfo{"P1", false, true, country};
      }
      done(r);
    });
  }
  bool IsClientLoggedIn() const override { return loggedIn_; }
  void GetTitleData(const std::vector<std::string>&, Callback<StringMap> done) override {
    ops.push_back("TitleData");
    later([this, done] { done({titleData, {}}); });
  }
  void GetUserData(const std::vector<std::string>&, Callback<StringMap> done) override {
    ops.push_back("UserData");
    later([this, done] { done({userData, {}}); });
  }
  void UpdateUserData(const StringMap& data, Callback<Done> done) override {
    ops.push_back("UpdateUserData");
    later([this, data, done] {
      for (const auto& [k, v] : data) userData[k] = v;
      done({Done{}, {}});
    });
  }
  void GetUserInventory(Callback<CurrencyMap> done) override {
    ops.push_back("Inventory");
    later([this, done] { done({balances, {}}); });
  }
  void AddUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) override {
    change("Add", code, amount, std::move(done));
  }
  void SubtractUserVirtualCurrency(const std::string& code, int amount, Callback<int> done) override {
    change("Subtract", code, -amount, std::move(done));
  }
  void Pump() override {
    std::deque<std::function<void()>> now;
    now.swap(queue_);
    for (auto& job : now) job();
  }
  std::string_view Kind() const override { return "scripted"; }
  const CurrencyFallback& Currencies() const override { return currencies; }
  CurrencyFallback currencies;  // what the backend refused, as the hosted client keeps it

  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& op : ops) n += op.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  void later(std::function<void()> job) { queue_.push_back(std::move(job)); }
  void change(const char* verb, const std::string& code, int delta, Callback<int> done) {
    ops.push_back(std::string(verb) + " " + code + " " + std::to_string(delta < 0 ? -delta : delta));
    later([this, code, delta, done] {
      balances[code] += delta;
      BackendResult<int> r;
      if (loseNextCurrencyAnswers > 0) {
        --loseNextCurrencyAnswers;
        r.error = {0, "Timeout", 0, "no answer: timeout"};
      } else {
        r.value = balances[code];
      }
      done(r);
    });
  }

  bool loggedIn_ = false;
  std::deque<std::function<void()>> queue_;
};

}  // namespace brightvale::test
