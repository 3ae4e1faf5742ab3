#pragma once
// The baked atlas pages (NAME.png + NAME.json) loaded into textures, and sprites by
// name. An unknown name gives a visible placeholder and one log line naming it.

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

  std::shared_ptr<const Sprite> find(const std::string& name) const;
  // find(), or the placeholder (logged once per name).
  std::shared_ptr<const Sprite> get(const std::string& name);
  std::shared_ptr<const Sprite> placeholder();
  std::shared_ptr<const Sprite> white();  // a plain white sprite for tinted rectangles
  size_t size() const { return sprites_.size(); }

 private:
  // Weak: the platform owns the device and may go first; textures die with it.
  std::weak_ptr<RenderDevice> device_;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
  std::vector<TextureId> textures_;
  std::shared_ptr<Sprite> placeholder_, white_;
  std::unordered_set<std::string> reported_;
};

}  // namespace bv
