#pragma once
// The baked atlas pages (NAME.json + the pixels it names: NAME.page, or a PNG) and sprites
// by name. A page's JSON is read up front; its pixels are read and made a texture only
// when one of its sprites is first asked for, so a scene pays for the pages it shows.
// An unknown name gives a visible placeholder and one log line naming it; so do the
// sprites of a page whose pixels cannot be read.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/sprite.h"

namespace bv {

class SpriteAtlas {
 public:
  explicit SpriteAtlas(std::weak_ptr<RenderDevice> device) : device_(std::move(device)) {}
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // Loads every *.json page in the folder; returns the number of sprites added.
  int loadFolder(const std::filesystem::path& folder);
  bool loadPage(const std::filesystem::path& jsonFile);

  // Loads the sprite's page on first use.
  std::shared_ptr<const Sprite> find(const std::string& name) const;
  // find(), or the placeholder (logged once per name).
  std::shared_ptr<const Sprite> get(const std::string& name);
  std::shared_ptr<const Sprite> placeholder() const;
  std::shared_ptr<const Sprite> white();  // a plain white sprite for tinted rectangles
  size_t size() const { return sprites_.size(); }
  size_t pagesLoaded() const;
  // Pages at half size (a window at half the reference scale or less); pages already read
  // are read again at the new size, their pictures keep their texture coordinates.
  void setHalfSize(bool on);
  bool halfSize() const { return halfSize_; }

 private:
  struct Page {
    std::filesystem::path file;
    std::vector<std::shared_ptr<Sprite>> sprites;
    bool loaded = false;
    TextureId texture = 0;  // 0: none of its own (not read, no device, or broken)
  };
  struct Entry {
    std::shared_ptr<Sprite> sprite;
    size_t page;
  };
  void loadPixels(Page& page) const;

  // Weak: the platform owns the device and may go first; textures die with it.
  std::weak_ptr<RenderDevice> device_;
  std::unordered_map<std::string, Entry> sprites_;
  // Pages load from const lookups; the engine runs on the main thread only.
  mutable std::vector<Page> pages_;
  mutable std::vector<TextureId> textures_;
  mutable std::shared_ptr<Sprite> placeholder_;
  std::shared_ptr<Sprite> white_;
  std::unordered_set<std::string> reported_;
  bool halfSize_ = false;
};

}  // namespace bv
