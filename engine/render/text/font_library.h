#pragma once
// Fonts by name and pixel size, each file opened once per size and shared.
//
// A name ("Quicksand-Bold") is looked up as NAME.ttf / .otf / .ttc in the search folders
// in order (the build's bundled folder first), then anywhere under the system font roots.
// A font that is missing or does not load is replaced by the default font and reported
// in one log line naming it (once per name, not per size). If even the default fails,
// get() returns nullptr, text draws nothing, and that is logged once.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/text/font.h"

namespace bv {

struct FontSearch {
  std::vector<std::filesystem::path> folders;      // searched in order, not recursively
  std::vector<std::filesystem::path> systemRoots;  // searched recursively, after the folders
  std::string defaultFont = "Quicksand-Bold";

  // The build's bundled fonts, then /usr/share/fonts, /usr/local/share/fonts and the user's fonts.
  static FontSearch standard();
};

class FontLibrary {
 public:
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 512;

  explicit FontLibrary(FontSearch search = FontSearch::standard());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font, its fallback, or nullptr when nothing loads. Sizes are clamped to
  // [kMinPixelSize, kMaxPixelSize]. The pointer lives as long as the library.
  Font* get(std::string_view name, int pixelSize);
  const std::string& defaultFont() const { return search_.defaultFont; }
  // The file a name resolves to, if any.
  std::optional<std::filesystem::path> locate(std::string_view name);
  size_t openCount() const { return fonts_.size(); }

 private:
  Font* openFile(const std::filesystem::path& file, const std::string& name, int size, std::string* error);
  void indexSystemFonts();

  FontSearch search_;
  std::map<std::pair<std::filesystem::path, int>, std::unique_ptr<Font>> fonts_;
  std::map<std::pair<std::string, int>, Font*> byName_;                 // requested name -> font or fallback
  std::unordered_map<std::string, std::filesystem::path> systemIndex_;  // file stem -> first file found
  bool systemIndexed_ = false;
  std::unordered_map<std::string, bool> reported_;  // names already logged as replaced
  bool defaultReported_ = false;
};

}  // namespace bv
