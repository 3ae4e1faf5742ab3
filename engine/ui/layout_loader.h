#pragma once
// Screens and templates as data (format and example: engine/ui/LAYOUT_FORMAT.md).
// A layout file becomes a template: a world-less Object tree with RectTransforms and UI
// components, instantiated with World::instantiate and bound to by name (Object::find).
//
// Broken input never crashes and never half-builds silently: a file that is not JSON,
// or has no "objects" list, gives one error line and nullptr; a bad element gives one
// line naming the file and the element path ("screens/win.json: objects[2].children[0]
// 'BtnNext': Image.sprite must be a string") and is skipped: a bad field keeps its
// default, an unknown component is left out, an object without a name is left out
// with its subtree.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/resources.h"

namespace bv {
class World;
}

namespace bv::ui {

// `file` names the source in error lines ("screens/win.json").
std::unique_ptr<Object> parseLayout(std::string_view text, const std::string& file);
std::unique_ptr<Object> loadLayoutFile(const std::filesystem::path& path, const std::string& file);

// Object templates by resource path: "screens/win" is <search root>/screens/win.json.
// Only paths under `folder` are answered; levels and prefabs are Object templates too,
// and their loaders get every other path.
void registerLayoutLoader(Resources& resources, std::string folder = "screens/");

// Loads (cached by Resources) and instantiates under `parent` (nullptr: a new root).
Object* instantiateLayout(World& world, std::string_view path, Object* parent = nullptr);

}  // namespace bv::ui
