#pragma once
// Reading typed fields out of one JSON object of a layout file, with one error line per
// bad field naming the file, the element and the field. A bad or missing field leaves
// the caller's default in place. Internal to the layout loader (keeps JSON out of the
// public headers).

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "engine/base/math.h"

namespace bv::ui::layout {

using Json = nlohmann::json;

class Errors {
 public:
  explicit Errors(std::string file) : file_(std::move(file)) {}
  // "<file>: <where>: <message>" (no "where" for file-level problems).
  void report(const std::string& where, const std::string& message);
  const std::string& file() const { return file_; }
  int count() const { return count_; }

 private:
  std::string file_;
  int count_ = 0;
};

class Fields {
 public:
  // `where` names the element ("objects[2].children[0] 'BtnNext'"); `prefix` the part
  // ("Image."), so errors read "...'BtnNext': Image.sprite must be a string".
  Fields(Errors& errors, const Json& object, std::string where, std::string prefix)
      : errors_(errors), j_(object), where_(std::move(where)), prefix_(std::move(prefix)) {}

  // The raw value (nullptr when absent); marks the key as known.
  const Json* get(const char* key);
  bool has(const char* key) { return get(key) != nullptr; }

  bool str(const char* key, std::string& out);
  bool flag(const char* key, bool& out);
  bool number(const char* key, float& out);
  bool integer(const char* key, int& out);
  bool vec2(const char* key, Vec2& out);
  bool color(const char* key, Color& out);
  template <class E>
  bool choice(const char* key, std::initializer_list<std::pair<const char*, E>> options, E& out);

  // "<where>: <prefix><key> <message>".
  void fail(const char* key, const std::string& message);
  // Reports every key nobody asked for (typos).
  void finish();

  Errors& errors() { return errors_; }
  const std::string& where() const { return where_; }
  const std::string& prefix() const { return prefix_; }

 private:
  bool choiceImpl(const char* key, const std::string* names, size_t n, size_t& index);

  Errors& errors_;
  const Json& j_;
  std::string where_;
  std::string prefix_;
  std::set<std::string> known_;
};

template <class E>
bool Fields::choice(const char* key, std::initializer_list<std::pair<const char*, E>> options, E& out) {
  std::string names[16];
  size_t n = 0;
  for (const auto& o : options)
    if (n < 16) names[n++] = o.first;
  size_t index = 0;
  if (!choiceImpl(key, names, n, index)) return false;
  out = (options.begin() + index)->second;
  return true;
}

}  // namespace bv::ui::layout
