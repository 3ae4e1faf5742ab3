#include "engine/platform/window_geometry.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"

namespace bv {

WindowRect FitWindow(const std::optional<WindowRect>& saved, const WindowRect& usable, Vec2 designSize) {
  const int roomW = std::max(kMinWindowSide, usable.width - 2 * kScreenMargin);
  const int roomH = std::max(kMinWindowSide, usable.height - kTitleBarRoom - kScreenMargin);
  WindowRect r;
  if (saved && saved->width >= kMinWindowSide && saved->height >= kMinWindowSide) {
    r = *saved;
    r.width = std::min(r.width, roomW);
    r.height = std::min(r.height, roomH);
  } else {
    const float s =
        std::min({1.0f, static_cast<float>(roomW) / designSize.x, static_cast<float>(roomH) / designSize.y});
    r.width = std::max(kMinWindowSide, static_cast<int>(designSize.x * s));
    r.height = std::max(kMinWindowSide, static_cast<int>(designSize.y * s));
    r.x = usable.x + (usable.width - r.width) / 2;
    r.y = usable.y + kTitleBarRoom + (roomH - r.height) / 2;
  }
  // On screen with its title bar, wherever it was left.
  r.x = std::clamp(r.x, usable.x + kScreenMargin,
                   std::max(usable.x + kScreenMargin, usable.x + usable.width - kScreenMargin - r.width));
  r.y = std::clamp(r.y, usable.y + kTitleBarRoom,
                   std::max(usable.y + kTitleBarRoom, usable.y + usable.height - kScreenMargin - r.height));
  return r;
}

std::optional<WindowRect> LoadWindowGeometry(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const auto j = nlohmann::json::parse(text.str(), nullptr, false);
  auto whole = [&](const char* k, int& out) {
    if (!j.is_object() || !j.contains(k) || !j[k].is_number_integer()) return false;
    const auto v = j[k].get<long long>();
    if (v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
  };
  WindowRect r;
  if (!whole("x", r.x) || !whole("y", r.y) || !whole("width", r.width) || !whole("height", r.height)) {
    log::warn("Window: ", file.string(), " is not a window geometry; the window opens at its default place");
    return std::nullopt;
  }
  return r;
}

bool SaveWindowGeometry(const std::filesystem::path& file, const WindowRect& r) {
  if (file.empty()) return false;
  const nlohmann::json j = {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
  const std::filesystem::path tmp = file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump() << '\n';
    if (!out) {
      log::warn("Window: cannot write ", tmp.string(), "; the window's place is not kept");
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) log::warn("Window: cannot keep ", file.string(), ": ", ec.message());
  return !ec;
}

}  // namespace bv
