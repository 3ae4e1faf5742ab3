#pragma once
// Named sorting layers, drawn and hit-tested in list order (later = on top), each
// with integer orders inside. Shared by drawing and pointer routing.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace bv {

struct SortKey {
  int layer = 0;
  int order = 0;
  auto operator<=>(const SortKey&) const = default;
};

class SortingLayers {
 public:
  SortingLayers();

  // Index of a layer; an unknown name is logged once and maps to "Default".
  int index(std::string_view name) const;
  bool has(std::string_view name) const;
  const std::string& name(int index) const;
  int count() const { return static_cast<int>(names_.size()); }
  // Inserts a new layer before `before` (or at the top when it is empty or unknown).
  void add(std::string name, std::string_view before = {});

 private:
  std::vector<std::string> names_;
  mutable std::unordered_set<std::string> reported_;
};

}  // namespace bv

namespace bv {

// Anything drawn on a sorting layer; pointer routing asks it which tap area is on top.
class Sortable {
 public:
  virtual ~Sortable() = default;
  virtual SortKey sortKey() const = 0;
};

}  // namespace bv
