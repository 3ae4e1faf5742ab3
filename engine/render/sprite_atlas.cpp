#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/render/half_size.h"
#include "engine/render/image_io.h"
#include "engine/render/page_file.h"

namespace bv {

SpriteAtlas::~SpriteAtlas() {
  if (auto d = device_.lock())
    for (TextureId t : textures_) d->destroyTexture(t);
}

int SpriteAtlas::loadFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    log::warn("Atlas folder missing: ", folder.string());
    return 0;
  }
  std::vector<std::filesystem::path> pages;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  const size_t before = sprites_.size();
  for (const auto& p : pages) loadPage(p);
  return static_cast<int>(sprites_.size() - before);
}

bool SpriteAtlas::loadPage(const std::filesystem::path& jsonFile) {
  nlohmann::json j;
  try {
    std::ifstream in(jsonFile);
    if (!in) {
      log::warn("Cannot open atlas page ", jsonFile.string());
      return false;
    }
    j = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    log::warn("Broken atlas page ", jsonFile.string(), ": ", e.what());
    return false;
  }
  try {
    Page page;
    page.file = jsonFile.parent_path() / j.at("page").get<std::string>();
    // One atlas pixel is one reference pixel; "scale" only records how the art was authored.
    const float ppu = j.value("pixelsPerUnit", 100.0f);
    float iw = 0, ih = 0;
    if (j.contains("size")) {
      iw = j["size"].at(0).get<float>();
      ih = j["size"].at(1).get<float>();
    }
    if (!(iw > 0 && ih > 0)) {
      // Without its size the page must be read now, for the texture coordinates.
      Image image;
      const bool png = page.file.extension() == ".png";
      if (!(png ? loadPng(page.file, image) : loadPageFile(page.file, image))) return false;
      iw = static_cast<float>(image.width);
      ih = static_cast<float>(image.height);
    }
    for (const auto& [name, r] : j.at("regions").items()) {
      auto s = std::make_shared<Sprite>();
      s->name = name;
      const float x = r.at("x").get<float>(), y = r.at("y").get<float>();
      const float w = r.at("w").get<float>(), h = r.at("h").get<float>();
      s->u0 = x / iw;
      s->v0 = y / ih;
      s->u1 = (x + w) / iw;
      s->v1 = (y + h) / ih;
      s->pixelSize = {w, h};
      s->scale = 1;
      s->pixelsPerUnit = ppu > 0 ? ppu : 100;
      if (r.contains("pivot")) s->pivot = {r["pivot"].at(0).get<float>(), r["pivot"].at(1).get<float>()};
      if (r.contains("opaque")) {
        // x, y, w, h of the fully opaque rectangle inside the region.
        const auto& o = r["opaque"];
        const float ox = o.at(0).get<float>(), oy = o.at(1).get<float>();
        const float ow = o.at(2).get<float>(), oh = o.at(3).get<float>();
        if (ow > 0 && oh > 0 && w > 0 && h > 0) {
          s->hasOpaque = true;
          s->opaque = {ox / w, oy / h, (w - ox - ow) / w, (h - oy - oh) / h};
        }
      }
      if (r.contains("content")) {
        const auto& c = r["content"];
        const float cx = c.at(0).get<float>(), cy = c.at(1).get<float>();
        const float cw = c.at(2).get<float>(), ch = c.at(3).get<float>();
        if (cw >= 0 && ch >= 0 && cx >= 0 && cy >= 0 && cx + cw <= w && cy + ch <= h && w > 0 && h > 0)
          s->content = {cx / w, cy / h, (w - cx - cw) / w, (h - cy - ch) / h};
      }
      if (r.contains("border"))
        for (int i = 0; i < 4; ++i) s->border[i] = r["border"].at(static_cast<size_t>(i)).get<float>();
      page.sprites.push_back(s);
    }
    for (const auto& s : page.sprites) sprites_[s->name] = {s, pages_.size()};
    pages_.push_back(std::move(page));
  } catch (const std::exception& e) {
    log::warn("Broken atlas page ", jsonFile.string(), ": ", e.what());
    return false;
  }
  return true;
}

namespace {

// A band of about a megabyte: the only part of a page held outside its texture.
constexpr int kBandBytes = 1 << 20;

// Reads the page into a new texture (0 without a device), at half size when asked; false
// (logged) when the file is broken, with no texture left behind.
bool uploadPage(const std::filesystem::path& file, RenderDevice* device, bool half, TextureId& tex) {
  tex = 0;
  if (file.extension() == ".png") {
    Image image;
    if (!loadPng(file, image)) return false;
    if (device) tex = device->createTexture(half ? halfSize(image) : image, true);
    return true;
  }
  PageReader reader;
  if (!reader.open(file)) return false;
  const int shift = half ? 1 : 0;
  if (device)
    tex = device->createTextureForUpload((reader.width() + shift) >> shift,
                                         (reader.height() + shift) >> shift, true);
  // Whole blocks of rows per band when halving: only the page's last row may stand alone.
  const int rows = std::max(2, kBandBytes / (reader.width() * 4)) & ~1;
  Image band;
  while (!reader.done()) {
    const int y = reader.rowsRead();
    if (!reader.next(band, rows)) {
      if (tex) device->destroyTexture(tex);
      tex = 0;
      return false;
    }
    if (tex) device->updateTexture(tex, 0, y >> shift, half ? halfSize(band) : band);
  }
  return true;
}

}  // namespace

void SpriteAtlas::setHalfSize(bool on) {
  if (on == halfSize_) return;
  halfSize_ = on;
  auto device = device_.lock();
  for (Page& page : pages_) {
    if (!page.loaded) continue;
    if (page.texture && device) {
      device->destroyTexture(page.texture);
      std::erase(textures_, page.texture);
    }
    page.texture = 0;
    loadPixels(page);
  }
}

void SpriteAtlas::loadPixels(Page& page) const {
  page.loaded = true;
  auto device = device_.lock();
  TextureId tex = 0;
  const bool ok = uploadPage(page.file, device.get(), halfSize_, tex);
  if (tex) textures_.push_back(tex);
  page.texture = tex;
  if (!ok) {
    log::warn("Pictures of ", page.file.string(), " show as placeholders");
    tex = placeholder()->texture;
  }
  for (const auto& s : page.sprites) {
    s->texture = tex;
    if (ok) continue;
    s->u0 = s->v0 = 0;
    s->u1 = s->v1 = 1;
    s->hasOpaque = false;
    s->content = {};
    s->placeholder = true;
  }
}

size_t SpriteAtlas::pagesLoaded() const {
  return static_cast<size_t>(
      std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.loaded; }));
}

std::shared_ptr<const Sprite> SpriteAtlas::find(const std::string& name) const {
  auto it = sprites_.find(name);
  if (it == sprites_.end()) return nullptr;
  Page& page = pages_[it->second.page];
  if (!page.loaded) loadPixels(page);
  return it->second.sprite;
}

std::shared_ptr<const Sprite> SpriteAtlas::get(const std::string& name) {
  if (auto s = find(name)) return s;
  if (reported_.insert(name).second) log::warn("Missing picture: ", name);
  return placeholder();
}

std::shared_ptr<const Sprite> SpriteAtlas::placeholder() const {
  if (!placeholder_) {
    // Magenta and black checks: impossible to mistake for art.
    Image img;
    img.width = img.height = 8;
    img.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool on = ((x / 4) + (y / 4)) % 2 == 0;
        uint8_t* p = &img.rgba[static_cast<size_t>(y * 8 + x) * 4];
        p[0] = on ? 255 : 0;
        p[1] = 0;
        p[2] = on ? 255 : 0;
        p[3] = 255;
      }
    placeholder_ = std::make_shared<Sprite>();
    placeholder_->name = "<missing>";
    auto device = device_.lock();
    placeholder_->texture = device ? device->createTexture(img, false) : 0;
    if (placeholder_->texture) textures_.push_back(placeholder_->texture);
    placeholder_->pixelSize = {128, 128};
    placeholder_->scale = 1;
    placeholder_->placeholder = true;
  }
  return placeholder_;
}

std::shared_ptr<const Sprite> SpriteAtlas::white() {
  if (!white_) {
    white_ = std::make_shared<Sprite>();
    white_->name = "<white>";
    white_->texture = 0;
    white_->pixelSize = {1, 1};
  }
  return white_;
}

}  // namespace bv
