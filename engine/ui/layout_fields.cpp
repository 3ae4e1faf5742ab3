#include "engine/ui/layout_fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/text/rich_text.h"

namespace bv::ui::layout {

namespace {
bool equalsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

void Errors::report(const std::string& where, const std::string& message) {
  ++count_;
  if (where.empty())
    log::error(file_, ": ", message);
  else
    log::error(file_, ": ", where, ": ", message);
}

const Json* Fields::get(const char* key) {
  known_.insert(key);
  auto it = j_.find(key);
  return it == j_.end() ? nullptr : &*it;
}

void Fields::fail(const char* key, const std::string& message) {
  errors_.report(where_, prefix_ + key + " " + message);
}

bool Fields::str(const char* key, std::string& out) {
  const Json* v = get(key);
  if (!v) return false;
  if (!v->is_string()) {
    fail(key, "must be a string");
    return false;
  }
  out = v->get<std::string>();
  return true;
}

bool Fields::flag(const char* key, bool& out) {
  const Json* v = get(key);
  if (!v) return false;
  if (!v->is_boolean()) {
    fail(key, "must be true or false");
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool Fields::number(const char* key, float& out) {
  const Json* v = get(key);
  if (!v) return false;
  if (!v->is_number()) {
    fail(key, "must be a number");
    return false;
  }
  out = v->get<float>();
  return true;
}

bool Fields::integer(const char* key, int& out) {
  const Json* v = get(key);
  if (!v) return false;
  if (!v->is_number_integer()) {
    fail(key, "must be a whole number");
    return false;
  }
  out = v->get<int>();
  return true;
}

bool Fields::vec2(const char* key, Vec2& out) {
  const Json* v = get(key);
  if (!v) return false;
  if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
    fail(key, "must be an array of 2 numbers");
    return false;
  }
  out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
  return true;
}

bool Fields::color(const char* key, Color& out) {
  const Json* v = get(key);
  if (!v) return false;
  if (v->is_string()) {
    if (auto c = parseColor(v->get<std::string>())) {
      out = *c;
      return true;
    }
  } else if (v->is_array() && (v->size() == 3 || v->size() == 4) &&
             std::all_of(v->begin(), v->end(), [](const Json& x) { return x.is_number(); })) {
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
           v->size() == 4 ? (*v)[3].get<float>() : 1};
    return true;
  }
  fail(key, "must be a colour (\"#RRGGBB\", \"#RRGGBBAA\", a name or [r, g, b, a])");
  return false;
}

bool Fields::choiceImpl(const char* key, const std::string* names, size_t n, size_t& index) {
  const Json* v = get(key);
  if (!v) return false;
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    for (size_t i = 0; i < n; ++i)
      if (equalsNoCase(s, names[i])) {
        index = i;
        return true;
      }
  }
  std::string list;
  for (size_t i = 0; i < n; ++i) list += (i ? ", " : "") + names[i];
  fail(key, "must be one of " + list);
  return false;
}

void Fields::finish() {
  if (!j_.is_object()) return;
  for (auto it = j_.begin(); it != j_.end(); ++it)
    if (!known_.count(it.key())) errors_.report(where_, "unknown field '" + prefix_ + it.key() + "'");
}

}  // namespace bv::ui::layout
