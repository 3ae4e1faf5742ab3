#pragma once
// Animation presets as data: "ui_presets/<Name>" is <search root>/ui_presets/<Name>.json.
//
//   {"type": "Show",
//    "scale": {"duration": 0.3, "ease": "OutBack", "from": 0.6},
//    "fade":  {"duration": 0.2, "ease": "Linear", "from": 0},
//    "move":  {"startDelay": 0.05, "duration": 0.35, "from": "Bottom"}}
//
// `type` is Show, Hide, Punch or State (default Show). A channel that is present is
// enabled unless it says "enabled": false; absent channels are off. Channel keys:
// enabled, startDelay, duration (seconds, >= 0), ease (an ease name, default OutQuad), and
// the values of the kind (see ui_animation.h): from / to, punch / vibrato / elasticity,
// by. Vectors are [x, y] or [x, y, z]; scale also takes one number for every axis;
// rotate and fade take numbers. A move's from / to may name an edge: Left, Right, Top,
// Bottom.
//
// A file is all or nothing: anything wrong in it (not JSON, a misspelt key, a bad value)
// gives one line naming the file and the first fault, and the preset holds no animation.
// A missing file is reported once by Resources ("Resource not found: ui_presets/Name").

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/resources.h"
#include "engine/ui/anim/ui_animation.h"

namespace bv::ui::anim {

inline constexpr std::string_view kPresetFolder = "ui_presets/";

// nullopt with *error set ("scale.duration must be a number >= 0") on any fault.
std::optional<UIAnimation> parsePreset(std::string_view text, std::string* error);

// Answers "ui_presets/..." paths; other paths are left to other loaders.
void registerPresetLoader(Resources& resources);

// The shared preset (nullptr when no file has that name). Copy its animation to play it.
std::shared_ptr<const UIAnimationPreset> loadPreset(Resources& resources, std::string_view name);

}  // namespace bv::ui::anim
