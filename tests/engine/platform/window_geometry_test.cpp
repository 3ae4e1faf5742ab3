// Where the window opens: the design size scaled into the usable area, a kept geometry
// brought back on screen, and the file read back or refused.

#include "engine/platform/window_geometry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace bv {
namespace {

TEST(WindowGeometry, OpensInsideTheUsableScreenWithItsTitleBarShown) {
  const Vec2 design{540, 960};
  const struct {
    const char* name;
    std::optional<WindowRect> saved;
    WindowRect usable, want;
  } cases[] = {
      // A 1366 x 768 laptop with a 40 px panel: 688 px of height left, 9:16 kept, centred.
      {"laptop, first run", std::nullopt, {0, 0, 1366, 728}, {489, 32, 387, 688}},
      {"full hd, first run", std::nullopt, {0, 27, 1920, 1053}, {690, 85, 540, 960}},
      {"kept", WindowRect{100, 200, 600, 700}, {0, 0, 1920, 1080}, {100, 200, 600, 700}},
      {"kept above the screen", WindowRect{100, -96, 540, 960}, {0, 0, 1366, 728}, {100, 32, 540, 688}},
      {"kept on a screen now gone", WindowRect{3000, 500, 540, 700}, {0, 0, 1366, 728}, {818, 32, 540, 688}},
      {"kept but too small", WindowRect{10, 10, 50, 50}, {0, 0, 1366, 728}, {489, 32, 387, 688}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRect r = FitWindow(c.saved, c.usable, design);
    EXPECT_EQ(r, c.want) << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
}

TEST(WindowGeometry, KeptInTheDataFolderAndABadFileIsIgnored) {
  const auto dir = std::filesystem::temp_directory_path() / ("bv_window_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "window.json";
  EXPECT_EQ(LoadWindowGeometry(file), std::nullopt) << "first run";
  ASSERT_TRUE(SaveWindowGeometry(file, {12, 34, 560, 780}));
  EXPECT_EQ(LoadWindowGeometry(file), (WindowRect{12, 34, 560, 780}));
  for (const char* bad : {"{\"x\": 1}", "not json", "{\"x\":1,\"y\":2,\"width\":\"wide\",\"height\":4}"}) {
    std::ofstream(file) << bad;
    EXPECT_EQ(LoadWindowGeometry(file), std::nullopt) << bad;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bv
