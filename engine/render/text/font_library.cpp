#include "engine/render/text/font_library.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "engine/base/log.h"
#include "engine/render/text/font_paths.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kExtensions{".ttf", ".otf", ".ttc"};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool hasFontExtension(std::string_view name) {
  const std::string l = lower(name);
  return std::any_of(kExtensions.begin(), kExtensions.end(),
                     [&](std::string_view e) { return l.size() > e.size() && l.ends_with(e); });
}

// Names come from layout files: never let one walk out of the font folders.
bool isPlainName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

FontSearch FontSearch::standard() {
  FontSearch s;
  s.folders.emplace_back(kBundledFontDir);
  s.systemRoots = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    s.systemRoots.push_back(fs::path(home) / ".local/share/fonts");
    s.systemRoots.push_back(fs::path(home) / ".fonts");
  }
  return s;
}

FontLibrary::FontLibrary(FontSearch search) : search_(std::move(search)) {}
FontLibrary::~FontLibrary() = default;

void FontLibrary::indexSystemFonts() {
  if (systemIndexed_) return;
  systemIndexed_ = true;
  std::vector<fs::path> files;
  for (const fs::path& root : search_.systemRoots) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::error_code fileEc;
      if (it->is_regular_file(fileEc) && hasFontExtension(it->path().filename().string()))
        files.push_back(it->path());
    }
  }
  // Directory order is arbitrary; sorting makes the same name pick the same file on every run.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) systemIndex_.try_emplace(f.filename().string(), f);
  for (const fs::path& f : files) systemIndex_.try_emplace(f.stem().string(), f);
}

std::optional<fs::path> FontLibrary::locate(std::string_view name) {
  if (!isPlainName(name)) return std::nullopt;
  std::vector<std::string> candidates;
  if (hasFontExtension(name)) {
    candidates.emplace_back(name);
  } else {
    for (std::string_view e : kExtensions) candidates.push_back(std::string(name).append(e));
  }
  for (const fs::path& folder : search_.folders) {
    for (const std::string& c : candidates) {
      std::error_code ec;
      const fs::path p = folder / c;
      if (fs::is_regular_file(p, ec)) return p;
    }
  }
  indexSystemFonts();
  auto it = systemIndex_.find(std::string(name));
  if (it != systemIndex_.end()) return it->second;
  return std::nullopt;
}

Font* FontLibrary::openFile(const fs::path& file, const std::string& name, int size, std::string* error) {
  auto key = std::make_pair(file, size);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  std::unique_ptr<Font> font = Font::open(file, name, size, error);
  if (!font) return nullptr;
  Font* raw = font.get();
  fonts_.emplace(std::move(key), std::move(font));
  return raw;
}

Font* FontLibrary::get(std::string_view requested, int pixelSize) {
  const int size = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  auto key = std::make_pair(std::string(requested), size);
  if (auto it = byName_.find(key); it != byName_.end()) return it->second;

  Font* font = nullptr;
  std::string reason;
  if (auto file = locate(requested)) {
    std::string error;
    font = openFile(*file, key.first, size, &error);
    if (!font) reason = "failed to load (" + file->string() + ": " + error + ")";
  } else {
    reason = isPlainName(requested) ? "not found" : "is not a font name";
  }

  if (!font) {
    if (key.first == search_.defaultFont) {
      if (!defaultReported_) {
        log::error("Default font '", key.first, "' ", reason, ": text draws nothing");
        defaultReported_ = true;
      }
    } else {
      if (!reported_[key.first]) {
        log::warn("Font '", key.first, "' ", reason, ": using ", search_.defaultFont);
        reported_[key.first] = true;
      }
      font = get(search_.defaultFont, size);
    }
  }
  byName_.emplace(std::move(key), font);
  return font;
}

}  // namespace bv
