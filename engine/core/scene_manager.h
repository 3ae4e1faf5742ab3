#pragma once
// Scenes by name. A scene is a builder that creates its root objects. Loading is a
// request carried out at the end of the current frame (at once outside a frame):
// the previous scene's objects are destroyed, except those marked to survive loads,
// then the builder runs. An unknown name is logged and changes nothing.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bv {

class World;

class SceneManager {
 public:
  using Builder = std::function<void(World&)>;
  using LoadedHandler = std::function<void(const std::string& name)>;

  explicit SceneManager(World& world) : world_(world) {}

  void add(std::string name, Builder builder);
  bool has(std::string_view name) const;
  bool load(std::string_view name);
  const std::string& active() const { return active_; }
  bool loadPending() const { return !pending_.empty(); }
  void onLoaded(LoadedHandler handler) { loaded_.push_back(std::move(handler)); }

 private:
  friend class World;
  void applyPending();
  void loadNow(const std::string& name);

  World& world_;
  std::unordered_map<std::string, Builder> builders_;
  std::vector<LoadedHandler> loaded_;
  std::string active_;
  std::string pending_;
  bool loading_ = false;
};

}  // namespace bv
