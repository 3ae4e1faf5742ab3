#include "tools/artbake/mockups.h"

#include <cmath>
#include <numbers>
#include <string>

namespace bv::artbake {
namespace {

constexpr double kPi = std::numbers::pi;

// A tile drawn the way the board will: face, picture in the same frame, cover when blocked.
void tile(const Mock& m, int fruit, double x, double y, double size, bool covered, bool glow = false) {
  if (glow) m.s.draw(m.cr, "Tile/highlight", x, y, size, size);
  m.s.draw(m.cr, "Tile/face", x, y, size, size);
  m.s.draw(m.cr, "Sprite/fruits/" + std::to_string(fruit), x, y, size, size);
  if (covered) m.s.draw(m.cr, "Tile/shadow", x, y, size, size);
}

// A pill button at its natural height, stretched to `w`, with an icon and/or a caption.
void button(const Mock& m, const std::string& style, double x, double y, double w, const std::string& icon,
            const std::string& caption, Colour outline) {
  const BakedRegion* r = m.s.region(style);
  if (!r) return;
  const double h = r->image.height();
  m.s.nineSlice(m.cr, style, x, y, w, h);
  // The pill's top surface is centred 68 px below the region's top (see README).
  const double cy = y + 68;
  double textX = x + w / 2;
  if (!icon.empty()) {
    const double iconSize = caption.empty() ? 96 : 80;
    const double ix = caption.empty() ? x + w / 2 - iconSize / 2 : x + 44;
    m.s.draw(m.cr, icon, ix, cy - iconSize / 2, iconSize, iconSize);
    textX += caption.empty() ? 0 : 32;
  }
  if (!caption.empty()) (void)m.type.draw(m.cr, caption, 56, textX, cy, kWhite, Align::Centre, 4, outline);
}

void badge(const Mock& m, double cx, double cy, const std::string& text) {
  m.s.draw(m.cr, "UI/badge", cx - 36, cy - 36, 72, 72);
  (void)m.type.draw(m.cr, text, 36, cx, cy - 2, kWhite, Align::Centre, 2, {0.55, 0.1, 0.05});
}

void mockPlay(const Mock& m) {
  m.s.draw(m.cr, "UI/bg_play", 0, 0, 1080, 1920);
  // Header: coins left, level in the middle, settings right.
  m.s.nineSlice(m.cr, "UI/bar_bg", 70, 78, 290, 72);
  m.s.draw(m.cr, "Icon/coin", 28, 54, 120, 120);
  (void)m.type.draw(m.cr, "1,250", 48, 250, 112, kWhite, Align::Centre, 3);
  (void)m.type.draw(m.cr, "Level 12", 72, 540, 112, kWhite, Align::Centre, 5, {0.1, 0.25, 0.4});
  m.s.draw(m.cr, "Icon/settings", 930, 52, 112, 112);

  // Two layers of the board: the lower one covered, the upper one free.
  const double size = 172, stepX = size * 216 / 256 + 2, stepY = size * 230 / 256;
  const double x0 = (1080 - 6 * stepX) / 2 - size * 20 / 256, y0 = 250;
  int fruit = 0;
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 6; ++col)
      tile(m, fruit++ % 20 + 1, x0 + col * stepX, y0 + row * stepY, size, true);
  }
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col) {
      const bool glow = row == 3 && col == 2;
      tile(m, (fruit += 3) % 20 + 1, x0 + (col + 0.5) * stepX, y0 + (row + 0.5) * stepY, size, false, glow);
    }
  }
  const double hx = x0 + 2.5 * stepX + size / 2, hy = y0 + 3.5 * stepY + size * 118 / 256;
  m.s.drawAtPivot(m.cr, "HandGuide", hx + 10, hy + 20, 1.2);

  // The seven-slot bar with three tiles already in it.
  m.s.nineSlice(m.cr, "UI/slot_bar", 28, 1330, 1024, 212);
  const double slotW = 132, gap = (1024 - 48 - 7 * slotW) / 6;
  for (int i = 0; i < 7; ++i) {
    const double sx = 28 + 24 + i * (slotW + gap);
    m.s.nineSlice(m.cr, "UI/slot", sx, 1360, slotW, 152);
    if (i < 3) tile(m, i < 2 ? 5 : 9, sx - 10, 1364, 152, false);
  }

  // Boosters.
  const char* icons[] = {"Icon/undo", "Icon/suggest", "Icon/shuffle", "Icon/skip"};
  for (int i = 0; i < 4; ++i) {
    const double bx = 60 + i * 248;
    button(m, i == 3 ? "UI/button_grey" : "UI/button_blue", bx, 1640, 216, icons[i], "", {});
    if (i < 3) badge(m, bx + 196, 1654, std::to_string(3 - i));
  }
  m.s.draw(m.cr, "Icon/lock", 60 + 3 * 248 + 150, 1620, 72, 72);
}

void popupFrame(const Mock& m, double x, double y, double w, double h, const std::string& title) {
  m.s.tint(m.cr, "UI/dim", 0, 0, 1080, 1920, {0, 0, 0, 0.5});
  m.s.nineSlice(m.cr, "UI/panel", x, y, w, h);
  m.s.nineSlice(m.cr, "UI/ribbon", x - 40, y - 70, w + 80, 176);
  (void)m.type.draw(m.cr, title, 64, x + w / 2, y + 2, kWhite, Align::Centre, 4, {0.5, 0.12, 0.15});
  m.s.draw(m.cr, "UI/button_close", x + w - 86, y - 54, 120, 124);
}

void mockWin(const Mock& m) {
  m.s.draw(m.cr, "UI/bg_menu", 0, 0, 1080, 1920);
  popupFrame(m, 110, 470, 860, 1000, "Level Complete!");
  m.s.draw(m.cr, "Icon/star", 190, 640, 200, 200);
  m.s.draw(m.cr, "Icon/star", 430, 590, 220, 220);
  m.s.draw(m.cr, "Icon/star_empty", 690, 640, 200, 200);
  m.s.draw(m.cr, "Icon/coin", 360, 900, 110, 110);
  (void)m.type.draw(m.cr, "+50", 72, 580, 952, {0.45, 0.3, 0.12}, Align::Centre);
  button(m, "UI/button_green", 230, 1090, 620, "", "Next", {0.15, 0.42, 0.1});
  button(m, "UI/button_orange", 230, 1270, 620, "Icon/video", "Double it", {0.6, 0.3, 0.02});
  for (int i = 0; i < 5; ++i) {
    m.s.tint(m.cr, "UI/sparkle", 150 + i * 190.0, 520 + (i % 2) * 360.0, 80, 80, {1, 0.95, 0.6, 0.9});
  }
}

void mockSettings(const Mock& m) {
  m.s.draw(m.cr, "UI/bg_play", 0, 0, 1080, 1920);
  popupFrame(m, 110, 520, 860, 900, "Settings");
  const struct {
    const char* icon;
    const char* label;
    bool on;
  } rows[] = {{"Icon/sound", "Sound", true}, {"Icon/music_off", "Music", false}};
  for (int i = 0; i < 2; ++i) {
    const double y = 680 + i * 150;
    m.s.draw(m.cr, rows[i].icon, 180, y - 50, 100, 100);
    (void)m.type.draw(m.cr, rows[i].label, 52, 310, y, {0.35, 0.25, 0.15});
    m.s.draw(m.cr, rows[i].on ? "UI/toggle_on" : "UI/toggle_off", 720, y - 48, 160, 96);
  }
  (void)m.type.draw(m.cr, "Chest", 44, 180, 1000, {0.35, 0.25, 0.15});
  m.s.nineSlice(m.cr, "UI/bar_bg", 180, 1040, 600, 48);
  m.s.nineSlice(m.cr, "UI/bar_fill", 184, 1044, 420, 40);
  m.s.draw(m.cr, "Icon/chest", 770, 990, 130, 130);
  button(m, "UI/button_blue", 170, 1190, 350, "Icon/home", "Home", {0.07, 0.3, 0.55});
  button(m, "UI/button_green", 560, 1190, 350, "Icon/replay", "Retry", {0.15, 0.42, 0.1});
  m.s.draw(m.cr, "Icon/pause", 60, 80, 100, 100);
}

void mockWheel(const Mock& m) {
  m.s.draw(m.cr, "UI/bg_menu", 0, 0, 1080, 1920);
  (void)m.type.draw(m.cr, "Lucky Wheel", 80, 540, 250, kWhite, Align::Centre, 5, {0.55, 0.2, 0.1});
  m.s.draw(m.cr, "UI/wheel", 130, 420, 820, 820);
  // Prizes on the sectors, upright, one per 45 degrees starting at the top.
  const char* prizes[] = {"Icon/coin", "Icon/gift",    "Icon/star", "Icon/chest",
                          "Icon/coin", "Icon/suggest", "Icon/star", "Icon/shuffle"};
  for (int i = 0; i < 8; ++i) {
    const double a = (i * 45 - 90) * kPi / 180;
    m.s.draw(m.cr, prizes[i], 540 + 255 * std::cos(a) - 55, 830 + 255 * std::sin(a) - 55, 110, 110);
  }
  m.s.drawAtPivot(m.cr, "UI/wheel_pointer", 540, 450);
  button(m, "UI/button_green", 240, 1330, 600, "Icon/video", "Spin", {0.15, 0.42, 0.1});
  // A bottom menu bar with the remaining shortcuts.
  m.s.nineSlice(m.cr, "UI/panel", 20, 1630, 1040, 270);
  const char* nav[] = {"Icon/shop", "Icon/wheel", "", "Icon/gift", "Icon/chest"};
  for (int i = 0; i < 5; ++i) {
    if (*nav[i]) m.s.draw(m.cr, nav[i], 92 + i * 190, 1690, 130, 130);
  }
  button(m, "UI/button_blue", 92 + 2 * 190 - 43, 1690, 216, "Icon/home", "", {});
  badge(m, 92 + 3 * 190 + 120, 1700, "1");
}

}  // namespace

const std::array<MockScreen, 4>& mockScreens() {
  static const std::array<MockScreen, 4> screens{{{"Board", mockPlay},
                                                  {"Win popup", mockWin},
                                                  {"Settings", mockSettings},
                                                  {"Wheel and menu", mockWheel}}};
  return screens;
}

}  // namespace bv::artbake
