#include "engine/ui/anim/preset_loader.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"

namespace bv::ui::anim {
namespace {

using Json = nlohmann::json;

// The first fault wins: a preset is all or nothing, so one line says enough.
struct Fault {
  std::string message;
  bool any() const { return !message.empty(); }
  void set(std::string m) {
    if (message.empty()) message = std::move(m);
  }
};

bool finite(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

bool readSeconds(const Json& j, const std::string& where, double& out, Fault& fault) {
  if (!finite(j) || j.get<double>() < 0) {
    fault.set(where + " must be a number >= 0");
    return false;
  }
  out = j.get<double>();
  return true;
}

bool readFloat(const Json& j, const std::string& where, float& out, Fault& fault) {
  if (!finite(j)) {
    fault.set(where + " must be a number");
    return false;
  }
  out = j.get<float>();
  return true;
}

// [x, y] or [x, y, z]; `uniform` also lets one number stand for every axis.
bool readVec(const Json& j, const std::string& where, float zDefault, bool uniform, Vec3& out, Fault& fault) {
  if (uniform && finite(j)) {
    const float v = j.get<float>();
    out = {v, v, v};
    return true;
  }
  const bool shape = j.is_array() && (j.size() == 2 || j.size() == 3);
  bool numbers = shape;
  for (size_t i = 0; shape && i < j.size(); ++i) numbers = numbers && finite(j[i]);
  if (!numbers) {
    fault.set(where + (uniform ? " must be a number, [x, y] or [x, y, z]" : " must be [x, y] or [x, y, z]"));
    return false;
  }
  out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : zDefault};
  return true;
}

std::optional<MoveDirection> directionFromName(const std::string& s) {
  if (s == "Left") return MoveDirection::Left;
  if (s == "Right") return MoveDirection::Right;
  if (s == "Top") return MoveDirection::Top;
  if (s == "Bottom") return MoveDirection::Bottom;
  return std::nullopt;
}

// How one channel's values are read: vectors or numbers, and the neutral value of a
// factor channel's missing z.
enum class Values { Offset3, Factor3, Number };

template <class T>
void readValue(const Json& j, const std::string& where, Values kind, float zDefault, T& out, Fault& fault) {
  if constexpr (std::is_same_v<T, float>) {
    readFloat(j, where, out, fault);
  } else {
    readVec(j, where, zDefault, kind == Values::Factor3, out, fault);
  }
}

template <class T>
void readChannel(const Json& j, const std::string& name, Values kind, Channel<T>& c, Fault& fault,
                 MoveChannel* move = nullptr) {
  if (!j.is_object()) {
    fault.set(name + " must be an object");
    return;
  }
  c.enabled = true;
  const float factorZ = kind == Values::Factor3 ? 1.0f : 0.0f;
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    const Json& v = item.value();
    const std::string where = name + "." + key;
    if (key == "enabled") {
      if (!v.is_boolean())
        fault.set(where + " must be true or false");
      else
        c.enabled = v.get<bool>();
    } else if (key == "startDelay") {
      readSeconds(v, where, c.startDelay, fault);
    } else if (key == "duration") {
      readSeconds(v, where, c.duration, fault);
    } else if (key == "ease") {
      const auto e = v.is_string() ? easeFromName(v.get<std::string>()) : std::nullopt;
      if (!e)
        fault.set(where + " must name an ease (OutQuad, InBack, ...)");
      else
        c.ease = *e;
    } else if (key == "from" || key == "to") {
      if (move && v.is_string()) {
        const auto d = directionFromName(v.get<std::string>());
        if (!d)
          fault.set(where + " must be Left, Right, Top, Bottom or [x, y]");
        else
          (key == "from" ? move->fromDirection : move->toDirection) = *d;
      } else {
        readValue(v, where, kind, factorZ, key == "from" ? c.from : c.to, fault);
      }
    } else if (key == "punch") {
      readValue(v, where, kind, 0.0f, c.punch, fault);
    } else if (key == "by") {
      readValue(v, where, kind, 0.0f, c.by, fault);
    } else if (key == "vibrato") {
      if (!v.is_number_integer() || v.get<int>() < 1)
        fault.set(where + " must be a whole number >= 1");
      else
        c.vibrato = v.get<int>();
    } else if (key == "elasticity") {
      if (!finite(v) || v.get<double>() < 0)
        fault.set(where + " must be a number >= 0");
      else
        c.elasticity = v.get<float>();
    } else {
      fault.set("unknown key '" + where + "'");
    }
  }
}

std::string stripJsonPrefix(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0)
    if (const size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
  return what;
}

std::optional<UIAnimation> read(const Json& doc, Fault& fault) {
  if (!doc.is_object()) {
    fault.set("the top level must be an object");
    return std::nullopt;
  }
  UIAnimation a;
  for (const auto& [key, v] : doc.items()) {
    if (key == "type") {
      const std::string t = v.is_string() ? v.get<std::string>() : "";
      if (t == "Show")
        a.type = AnimationType::Show;
      else if (t == "Hide")
        a.type = AnimationType::Hide;
      else if (t == "Punch")
        a.type = AnimationType::Punch;
      else if (t == "State")
        a.type = AnimationType::State;
      else
        fault.set("type must be Show, Hide, Punch or State");
    } else if (key == "move") {
      readChannel(v, key, Values::Offset3, a.move, fault, &a.move);
    } else if (key == "rotate") {
      readChannel(v, key, Values::Number, a.rotate, fault);
    } else if (key == "scale") {
      readChannel(v, key, Values::Factor3, a.scale, fault);
    } else if (key == "fade") {
      readChannel(v, key, Values::Number, a.fade, fault);
    } else {
      fault.set("unknown key '" + key + "'");
    }
  }
  if (fault.any()) return std::nullopt;
  return a;
}

}  // namespace

std::optional<UIAnimation> parsePreset(std::string_view text, std::string* error) {
  Fault fault;
  std::optional<UIAnimation> out;
  try {
    out = read(Json::parse(text.begin(), text.end()), fault);
  } catch (const Json::exception& e) {
    fault.set("bad JSON: " + stripJsonPrefix(e.what()));
    out.reset();
  }
  if (error) *error = fault.message;
  return out;
}

void registerPresetLoader(Resources& resources) {
  resources.registerLoader<UIAnimationPreset>(
      [](Resources& r, const std::string& path) -> std::shared_ptr<UIAnimationPreset> {
        if (path.rfind(kPresetFolder, 0) != 0) return nullptr;
        auto file = r.locate(path, {".json"});
        if (!file) return nullptr;
        auto preset = std::make_shared<UIAnimationPreset>();
        preset->name = path.substr(kPresetFolder.size());
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        if (!in)
          error = "cannot be read";
        else
          preset->animation = parsePreset(text.str(), &error);
        // A broken file still answers (with no animation), so it is reported here once
        // and not a second time as missing.
        if (!preset->animation) log::warn(path, ".json: ", error, "; it plays as no animation");
        return preset;
      });
}

std::shared_ptr<const UIAnimationPreset> loadPreset(Resources& resources, std::string_view name) {
  return resources.load<UIAnimationPreset>(std::string(kPresetFolder) + std::string(name));
}

}  // namespace bv::ui::anim
