#include "tools/artbake/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "tools/artbake/cairo_image.h"
#include "tools/artbake/mockups.h"
#include "tools/artbake/png_io.h"
#include "tools/artbake/sheet_canvas.h"

namespace bv::artbake {
namespace {

constexpr int kSheetWidth = 1456;
constexpr int kMargin = 24;
constexpr double kGrey = 128 / 255.0;

void drawGuides(cairo_t* cr, const BakedRegion& r, double x, double y, double k) {
  const double w = r.image.width() * k, h = r.image.height() * k;
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_rectangle(cr, std::floor(x) + 0.5, std::floor(y) + 0.5, std::round(w), std::round(h));
  cairo_stroke(cr);
  const auto& b = r.def->border;
  if (b[0] + b[1] + b[2] + b[3] > 0) {
    const double dash[] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgba(cr, 0.1, 0.9, 1.0, 0.8);
    const double xs[] = {x + b[0] * k, x + w - b[2] * k}, ys[] = {y + b[1] * k, y + h - b[3] * k};
    for (double gx : xs) {
      cairo_move_to(cr, std::round(gx) + 0.5, y);
      cairo_line_to(cr, std::round(gx) + 0.5, y + h);
    }
    for (double gy : ys) {
      cairo_move_to(cr, x, std::round(gy) + 0.5);
      cairo_line_to(cr, x + w, std::round(gy) + 0.5);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  const double px = x + r.def->pivot[0] * w, py = y + (1.0 - r.def->pivot[1]) * h;
  cairo_set_source_rgba(cr, 1, 0.2, 0.3, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, px - 5, py);
  cairo_line_to(cr, px + 5, py);
  cairo_move_to(cr, px, py - 5);
  cairo_line_to(cr, px, py + 5);
  cairo_stroke(cr);
}

}  // namespace

Status writeContactSheet(const std::vector<AtlasPage>& pages, const std::string& labelFontPath,
                         const std::string& path) {
  const Sprites sprites(pages);
  Typesetter type(labelFontPath);

  std::vector<const BakedRegion*> all;
  int fruitCount = 0;
  for (const AtlasPage& p : pages) {
    for (const BakedRegion& r : p.regions) all.push_back(&r);
  }
  while (sprites.has("Sprite/fruits/" + std::to_string(fruitCount + 1))) ++fruitCount;
  // Names in a stable, readable order: by group, fruits by number.
  std::sort(all.begin(), all.end(), [](const BakedRegion* a, const BakedRegion* b) {
    const auto key = [](const std::string& n) {
      const std::string prefix = "Sprite/fruits/";
      if (n.rfind(prefix, 0) == 0)
        return "0" + std::string(4 - std::min<std::size_t>(4, n.size() - prefix.size()), '0') +
               n.substr(prefix.size());
      if (n.rfind("Tile/", 0) == 0) return "1" + n;
      if (n.rfind("Icon/", 0) == 0 || n.rfind("Hand", 0) == 0) return "2" + n;
      return "3" + n;
    };
    return key(a->def->name) < key(b->def->name);
  });

  constexpr int kCell = 176, kThumb = 160, kLabel = 30, kColumns = (kSheetWidth - 2 * kMargin) / kCell;
  constexpr int kGreyColumns = 10, kGreyCell = (kSheetWidth - 2 * kMargin) / kGreyColumns;
  constexpr double kMockScale = 0.32;
  const int mockW = static_cast<int>(1080 * kMockScale), mockH = static_cast<int>(1920 * kMockScale);
  const int gridRows = (static_cast<int>(all.size()) + kColumns - 1) / kColumns;
  const int headerH = 76, mocksY = headerH + 34, gridY = mocksY + mockH + 70;
  const int greyY = gridY + gridRows * (kCell + kLabel) + 50;
  const int greyRows = (fruitCount + kGreyColumns - 1) / kGreyColumns;
  const int height = greyY + greyRows * (kGreyCell + kLabel) + 30;

  CairoSurface sheet = makeSurface(kSheetWidth, height);
  CairoContext cr = makeContext(sheet.get());
  cairo_set_source_rgb(cr.get(), kGrey, kGrey, kGrey);
  cairo_paint(cr.get());

  std::string summary;
  for (const AtlasPage& p : pages) {
    summary += (summary.empty() ? "" : "   ") + p.name + ".png " + std::to_string(p.image.width()) + "x" +
               std::to_string(p.image.height()) + " (" + std::to_string(p.regions.size()) + " regions)";
  }
  if (Status s =
          type.draw(cr.get(), "Brightvale Tiles - art atlas", 30, kMargin, 30, kWhite, Align::Left, 2, kInk);
      !s) {
    return s;
  }
  (void)type.draw(cr.get(), summary, 16, kMargin, 60, {0.93, 0.93, 0.93});

  // Mock-ups.
  const double mockGap = (kSheetWidth - 2.0 * kMargin - 4 * mockW) / 3;
  for (int i = 0; i < 4; ++i) {
    const double mx = kMargin + i * (mockW + mockGap);
    (void)type.draw(cr.get(), mockScreens()[i].title, 18, mx, mocksY - 14, kWhite);
    cairo_save(cr.get());
    cairo_rectangle(cr.get(), mx, mocksY, mockW, mockH);
    cairo_clip(cr.get());
    cairo_translate(cr.get(), mx, mocksY);
    cairo_scale(cr.get(), kMockScale, kMockScale);
    mockScreens()[i].draw(Mock{cr.get(), sprites, type});
    cairo_restore(cr.get());
  }

  // Every region.
  (void)type.draw(cr.get(), "Regions (red cross: pivot, dashed cyan: nine-slice insets)", 18, kMargin,
                  gridY - 24, kWhite);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const BakedRegion& r = *all[i];
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    const double cx = kMargin + col * kCell + kCell / 2.0, top = gridY + row * (kCell + kLabel);
    double k = std::min(
        {1.0, static_cast<double>(kThumb) / r.image.width(), static_cast<double>(kThumb) / r.image.height()});
    if (std::max(r.image.width(), r.image.height()) < 32)
      k = 48.0 / std::max(r.image.width(), r.image.height());
    const double w = r.image.width() * k, h = r.image.height() * k;
    const double x = std::round(cx - w / 2), y = std::round(top + (kThumb - h) / 2);
    sprites.draw(cr.get(), r.def->name, x, y, w, h);
    drawGuides(cr.get(), r, x, y, k);
    (void)type.draw(cr.get(), r.def->name, 13, cx, top + kThumb + 14, kWhite, Align::Centre, 1,
                    {0.25, 0.25, 0.25});
  }

  // Greyscale check: the pictures on their tiles, ten to a row, as a colour-blind player sees them.
  (void)type.draw(cr.get(), "Greyscale: every pair must differ by shape", 18, kMargin, greyY - 24, kWhite);
  const BakedRegion* face = sprites.region("Tile/face");
  CairoSurface greyFace = face ? toSurface(greyscale(face->image)) : nullptr;
  for (int i = 0; i < fruitCount; ++i) {
    const BakedRegion* fruit = sprites.region("Sprite/fruits/" + std::to_string(i + 1));
    CairoSurface grey = toSurface(greyscale(fruit->image));
    const double x = kMargin + (i % kGreyColumns) * kGreyCell,
                 y = greyY + (i / kGreyColumns) * (kGreyCell + kLabel);
    const double k = (kGreyCell - 8.0) / fruit->image.width();
    cairo_save(cr.get());
    cairo_translate(cr.get(), x, y);
    cairo_scale(cr.get(), k, k);
    for (cairo_surface_t* layer : {greyFace.get(), grey.get()}) {
      if (!layer) continue;
      cairo_set_source_surface(cr.get(), layer, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
      cairo_paint(cr.get());
    }
    cairo_restore(cr.get());
    (void)type.draw(cr.get(), std::to_string(i + 1), 14, x + kGreyCell / 2.0, y + kGreyCell + 6, kWhite,
                    Align::Centre, 1, {0.25, 0.25, 0.25});
  }

  return savePng(fromSurface(sheet.get()), path);
}

}  // namespace bv::artbake
