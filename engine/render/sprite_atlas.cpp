#include "engine/render/sprite_atlas.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/image_io.h"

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
    const std::string pageFile = j.at("page").get<std::string>();
    // One atlas pixel is one reference pixel; "scale" only records how the art was authored.
    const float ppu = j.value("pixelsPerUnit", 100.0f);
    Image image;
    if (!loadPng(jsonFile.parent_path() / pageFile, image)) return false;
    auto device = device_.lock();
    TextureId tex = device ? device->createTexture(image, true) : 0;
    if (tex) textures_.push_back(tex);
    const float iw = static_cast<float>(image.width), ih = static_cast<float>(image.height);
    for (const auto& [name, r] : j.at("regions").items()) {
      auto s = std::make_shared<Sprite>();
      s->name = name;
      s->texture = tex;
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
      if (r.contains("border"))
        for (int i = 0; i < 4; ++i) s->border[i] = r["border"].at(static_cast<size_t>(i)).get<float>();
      sprites_[name] = std::move(s);
    }
  } catch (const std::exception& e) {
    log::warn("Broken atlas page ", jsonFile.string(), ": ", e.what());
    return false;
  }
  return true;
}

std::shared_ptr<const Sprite> SpriteAtlas::find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::shared_ptr<const Sprite> SpriteAtlas::get(const std::string& name) {
  if (auto s = find(name)) return s;
  if (reported_.insert(name).second) log::warn("Missing picture: ", name);
  return placeholder();
}

std::shared_ptr<const Sprite> SpriteAtlas::placeholder() {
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
