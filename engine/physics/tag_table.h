#pragma once
// Interned area tags. Tags are a small vocabulary ("TileCheckCollision", ...), so interned strings
// are never freed: views handed out stay valid for the table's lifetime, which lets an overlap end
// event name the tag of an area that no longer exists.

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace bv {

class TagTable {
 public:
  TagTable() = default;
  TagTable(const TagTable&) = delete;  // views point into this table's storage
  TagTable& operator=(const TagTable&) = delete;
  TagTable(TagTable&&) = default;  // a deque move keeps its elements where they are
  TagTable& operator=(TagTable&&) = default;

  std::string_view intern(std::string_view tag);
  std::size_t size() const { return storage_.size(); }

 private:
  std::deque<std::string> storage_;  // a deque never relocates its elements, so views stay put
  std::unordered_set<std::string_view> index_;
};

}  // namespace bv
