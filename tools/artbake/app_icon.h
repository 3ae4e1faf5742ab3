#pragma once
// The application icon, drawn from the game's own art: the tile face with the first fruit on
// it, composed from their manifest regions at 512 px and shrunk for each size the desktop's
// hicolor theme takes. Output: DIR/hicolor/NxN/apps/brightvale.png for every size, and
// DIR/brightvale.png (256 px) for the game's window.

#include <string>

#include "tools/artbake/manifest.h"
#include "tools/artbake/result.h"
#include "tools/artbake/ttf_font.h"

namespace bv::artbake {

inline constexpr int kAppIconSizes[] = {48, 64, 128, 256, 512};

Status writeAppIcons(const Manifest& manifest, const TtfFont& emoji, const std::string& outDir);

}  // namespace bv::artbake
