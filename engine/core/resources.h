#pragma once
// Resources by path ("DM_Level/Level12", "Sprite/fruits/3", "HandGuide2"). Each type
// has a loader; results are cached by (type, path). A path nothing can load is
// logged once and gives nullptr: callers cope.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"

namespace bv {

class Resources {
 public:
  template <class T>
  using Loader = std::function<std::shared_ptr<T>(Resources&, const std::string& path)>;

  // Folders searched in order by locate().
  void addSearchRoot(std::filesystem::path root);
  const std::vector<std::filesystem::path>& searchRoots() const { return roots_; }
  // First file "<root>/<path><ext>" that exists, trying each extension in turn.
  std::optional<std::filesystem::path> locate(std::string_view path,
                                              const std::vector<std::string>& extensions) const;

  // Several loaders may serve one type (levels, screens and prefabs are all Object
  // templates); they are asked in registration order until one returns something.
  template <class T>
  void registerLoader(Loader<T> loader) {
    loaders_[std::type_index(typeid(T))].push_back(
        [loader = std::move(loader)](Resources& r, const std::string& p) {
          return std::shared_ptr<void>(loader(r, p));
        });
  }

  // Registers an in-memory resource (generated content, tests).
  template <class T>
  void add(std::string path, std::shared_ptr<T> value) {
    cache_[key<T>(path)] = std::shared_ptr<void>(std::move(value));
  }

  template <class T>
  std::shared_ptr<const T> load(std::string_view path) {
    const std::string k = key<T>(path);
    if (auto it = cache_.find(k); it != cache_.end()) return std::static_pointer_cast<const T>(it->second);
    std::shared_ptr<void> value;
    if (auto it = loaders_.find(std::type_index(typeid(T))); it != loaders_.end())
      for (auto& loader : it->second) {
        value = loader(*this, std::string(path));
        if (value) break;
      }
    if (!value) {
      if (missing_.insert(k).second) log::warn("Resource not found: ", path);
      return nullptr;
    }
    cache_[k] = value;
    return std::static_pointer_cast<const T>(value);
  }

  void clearCache() {
    cache_.clear();
    missing_.clear();
  }

 private:
  template <class T>
  static std::string key(std::string_view path) {
    return std::string(typeid(T).name()) + '\n' + std::string(path);
  }

  std::vector<std::filesystem::path> roots_;
  std::unordered_map<std::type_index,
                     std::vector<std::function<std::shared_ptr<void>(Resources&, const std::string&)>>>
      loaders_;
  std::unordered_map<std::string, std::shared_ptr<void>> cache_;
  std::unordered_set<std::string> missing_;
};

}  // namespace bv
