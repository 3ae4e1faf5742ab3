#pragma once
// BaseScreen: the base of full-screen overlays such as the web offer wall. Its hooks do
// nothing; Quit() ends the app. Bundle is a string-keyed bag of values handed to a screen
// (kept for the screens' signatures; the game fills none today).

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace brightvale {

class Bundle {
 public:
  using Value = std::variant<bool, int, float, std::string>;
  std::map<std::string, Value> bundles;

  void addKey(const std::string& key, Value value) { bundles[key] = std::move(value); }
  bool IsContainKey(const std::string& key) const { return bundles.count(key) != 0; }
  // A missing key or a value of another type reads as the fallback.
  bool getValueBool(const std::string& key, bool fallback = false) const { return Get(key, fallback); }
  int getValueInt(const std::string& key, int fallback = 0) const { return Get(key, fallback); }
  float getValueFloat(const std::string& key, float fallback = 0) const { return Get(key, fallback); }
  std::string getValueStr(const std::string& key, std::string fallback = {}) const {
    return Get(key, std::move(fallback));
  }
  const Value* getValueObject(const std::string& key) const {
    auto it = bundles.find(key);
    return it == bundles.end() ? nullptr : &it->second;
  }

 private:
  template <class T>
  T Get(const std::string& key, T fallback) const {
    const Value* v = getValueObject(key);
    const T* t = v ? std::get_if<T>(v) : nullptr;
    return t ? *t : fallback;
  }
};

class BaseScreen : public bv::Component {
 public:
  virtual void OnStartScreen() {}
  virtual void OnHideScreen() {}
  virtual void SetBundle(const Bundle&) {}
  void Quit() { world().requestQuit(); }
};

}  // namespace brightvale
