// artbake: bakes the game's pictures into atlas pages at build time.
//
// Inputs: the art manifest (regions, their layers and pages), our SVG drawings next to it, the
// Noto Color Emoji font (tile pictures and most icons) and a label font for the review sheet.
// Output folder: NAME.page + NAME.json per page (format: README.md); with --review, a folder
// for people (never shipped): every page as NAME.png and contact_sheet.png.
// With --icons DIR alone (no --out), only the application icons (app_icon.h).
//
// Every input is checked before any drawing starts, so a missing font or SVG stops the build
// with one line naming the file and a non-zero exit, never with a half-written atlas.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/artbake/app_icon.h"
#include "tools/artbake/atlas.h"
#include "tools/artbake/compose.h"
#include "tools/artbake/contact_sheet.h"
#include "tools/artbake/manifest.h"
#include "tools/artbake/png_io.h"
#include "tools/artbake/ttf_font.h"

namespace {

using namespace bv::artbake;

// Noto Color Emoji has a single bitmap strike; asking for it exactly gives 136 x 128 pixels.
constexpr int kEmojiStrike = 109;

struct Options {
  std::string manifest, out, emojiFont, labelFont, icons, review;
};

Result<Options> parseArgs(int argc, char** argv) {
  Options o;
  std::map<std::string, std::string*> flags{{"--manifest", &o.manifest},    {"--out", &o.out},
                                            {"--emoji-font", &o.emojiFont}, {"--label-font", &o.labelFont},
                                            {"--icons", &o.icons},          {"--review", &o.review}};
  for (int i = 1; i < argc; ++i) {
    auto it = flags.find(argv[i]);
    if (it == flags.end() || i + 1 >= argc) return Error{std::string("unexpected argument ") + argv[i]};
    *it->second = argv[++i];
  }
  const bool iconsOnly = !o.icons.empty() && o.out.empty();
  for (const auto& [flag, value] : flags) {
    if (flag == "--icons" || flag == "--review" || (iconsOnly && (flag == "--out" || flag == "--label-font")))
      continue;
    if (value->empty()) {
      return Error{
          "usage: artbake --manifest FILE --emoji-font TTF (--out DIR --label-font TTF [--review DIR] | "
          "--icons DIR) "
          "(missing " +
          flag + ")"};
    }
  }
  return o;
}

Status checkInputs(const Manifest& manifest, const Options& o) {
  std::error_code ec;
  for (const std::string* font : {&o.emojiFont, &o.labelFont}) {
    if (font->empty()) continue;  // the label font only matters for the atlas bake
    if (!std::filesystem::is_regular_file(*font, ec)) return Error{"missing font file " + *font};
  }
  for (const RegionSpec& r : manifest.regions) {
    for (const Layer& l : r.layers) {
      if (l.kind == Layer::Kind::Svg && !std::filesystem::is_regular_file(l.svgPath, ec)) {
        return Error{"missing SVG file " + l.svgPath + " (region " + r.name + ")"};
      }
    }
  }
  return Done{};
}

Status bake(const Options& o) {
  Result<Manifest> manifest = loadManifest(o.manifest);
  if (!manifest) return manifest.error();
  if (Status s = checkInputs(*manifest, o); !s) return s;

  TtfSession ttf;
  if (!ttf.ok()) return Error{"cannot start SDL_ttf"};
  Result<TtfFont> emoji = TtfFont::open(o.emojiFont, kEmojiStrike);
  if (!emoji) return emoji.error();
  if (!o.icons.empty()) {
    if (Status s = writeAppIcons(*manifest, *emoji, o.icons); !s) return s;
    std::printf("artbake: application icons in %s\n", o.icons.c_str());
    if (o.out.empty()) return Done{};
  }

  std::map<std::string, std::vector<BakedRegion>> byPage;
  for (const RegionSpec& def : manifest->regions) {
    Result<Image> image = composeRegion(def, *emoji);
    if (!image) return image.error();
    bleedColour(*image);
    byPage[def.page].push_back(BakedRegion{&def, std::move(image.value()), {}});
  }

  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (ec) return Error{"cannot create output folder " + o.out + ": " + ec.message()};

  std::vector<AtlasPage> pages;
  for (const PageSpec& def : manifest->pages) {
    Result<AtlasPage> page = buildPage(def, std::move(byPage[def.name]));
    if (!page) return page.error();
    if (Status s = writePage(*page, *manifest, o.out); !s) return s;
    pages.push_back(std::move(page.value()));
  }
  // The folder is the bake's own: pages of earlier manifests (and their PNGs) would load too.
  for (const auto& e : std::filesystem::directory_iterator(o.out, ec)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".json" && ext != ".page" && ext != ".png")) continue;
    const bool current = std::any_of(manifest->pages.begin(), manifest->pages.end(), [&](const PageSpec& p) {
      return e.path().stem() == p.name && ext != ".png";
    });
    if (!current) std::filesystem::remove(e.path(), ec);
  }
  if (!o.review.empty()) {
    std::filesystem::create_directories(o.review, ec);
    if (ec) return Error{"cannot create review folder " + o.review + ": " + ec.message()};
    for (const AtlasPage& p : pages)
      if (Status s = savePng(p.image, (std::filesystem::path(o.review) / (p.name + ".png")).string()); !s)
        return s;
    const std::string sheet = (std::filesystem::path(o.review) / "contact_sheet.png").string();
    if (Status s = writeContactSheet(pages, o.labelFont, sheet); !s) return s;
  }

  std::size_t regions = 0;
  for (const AtlasPage& p : pages) regions += p.regions.size();
  std::printf("artbake: %zu regions on %zu pages in %s\n", regions, pages.size(), o.out.c_str());
  return Done{};
}

}  // namespace

int main(int argc, char** argv) {
  Result<Options> options = parseArgs(argc, argv);
  Status done = options ? bake(*options) : Status(options.error());
  if (!done) {
    std::fprintf(stderr, "artbake: error: %s\n", done.error().line.c_str());
    return 1;
  }
  return 0;
}
