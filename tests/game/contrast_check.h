#pragma once
// The contrast check over a drawn frame: for every shown button with a label, the label's
// glyphs (pixels of about its own colour) must stand out from what touches them: for each
// glyph pixel on an edge, the strongest contrast (WCAG relative luminance) of the other
// pixels within kReach; the median edge must reach kMinContrast. White text alone on a
// bright pill fails (its edge is the pill); an outline or a darker fill passes.
// Buttons covered by something else (a dimmer) are left out. Returns one line per failing
// label, with its median edge contrast.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/bb_ui_button.h"
#include "tests/game/hit_check.h"

namespace brightvale::test {

inline constexpr double kMinContrast = 4.5;
inline constexpr int kReach = 3;  // pixels

inline double Luminance(const uint8_t* p) {
  auto lin = [](uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

inline double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

inline std::vector<std::string> LowContrastLabels(bv::World& world, bv::Object& root, const bv::Image& img) {
  std::vector<std::string> out;
  std::vector<BBUIButton*> buttons;
  root.getComponentsInChildren(buttons);
  auto box = [&](const bv::ui::Canvas& c, const bv::ui::RectTransform& rt) {
    const bv::ui::Rect r = c.canvasToScreenRect(rt.worldBounds());
    return std::array<int, 4>{std::max(0, static_cast<int>(r.x)), std::max(0, static_cast<int>(r.y)),
                              std::min(img.width, static_cast<int>(r.x + r.width)),
                              std::min(img.height, static_cast<int>(r.y + r.height))};
  };
  for (BBUIButton* b : buttons) {
    bv::Object& o = b->object();
    const bv::ui::Canvas* canvas = bv::ui::canvasOf(o);
    auto* brt = o.getComponent<bv::ui::RectTransform>();
    if (!canvas || !brt || !o.activeInHierarchy()) continue;
    // Under a dimmer (a question over its popup) it is not what the player reads now.
    const bv::Vec2 centre = canvas->canvasToScreen(brt->worldBounds().center());
    if (world.system<bv::InputSystem>().hitAt(centre) != static_cast<bv::PointerHandler*>(b)) continue;
    std::vector<bv::ui::Text*> labels;
    o.getComponentsInChildren(labels);
    for (bv::ui::Text* t : labels) {
      auto* trt = t->object().getComponent<bv::ui::RectTransform>();
      if (!trt || !t->object().activeInHierarchy() || t->text().empty()) continue;
      const auto lb = box(*canvas, *trt);
      if (lb[2] - lb[0] < 2 || lb[3] - lb[1] < 2) continue;
      const bv::Color c = t->color();
      const uint8_t own[4] = {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                              static_cast<uint8_t>(c.b * 255), 255};
      const double ownL = Luminance(own);
      auto at = [&](int x, int y) { return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4]; };
      auto glyph = [&](int x, int y) { return Contrast(Luminance(at(x, y)), ownL) < 1.08; };
      std::vector<double> edges;
      for (int y = lb[1] + 1; y < lb[3] - 1; ++y)
        for (int x = lb[0] + 1; x < lb[2] - 1; ++x) {
          if (!glyph(x, y)) continue;
          if (glyph(x - 1, y) && glyph(x + 1, y) && glyph(x, y - 1) && glyph(x, y + 1)) continue;
          double best = 1;
          for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx) {
              const int nx = x + dx, ny = y + dy;
              if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
              best = std::max(best, Contrast(Luminance(at(nx, ny)), ownL));
            }
          edges.push_back(best);
        }
      if (edges.empty()) continue;  // nothing of its colour drawn: hidden or off screen
      std::nth_element(edges.begin(), edges.begin() + edges.size() / 2, edges.end());
      const double median = edges[edges.size() / 2];
      if (median < kMinContrast) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", median);
        out.push_back(PathOf(t->object()) + " \"" + t->text() + "\" edge " + buf + ":1");
      }
    }
  }
  return out;
}

}  // namespace brightvale::test
