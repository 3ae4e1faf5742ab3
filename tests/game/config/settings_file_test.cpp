#include "game/config/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "tests/engine/store/temp_folder.h"

namespace brightvale {
namespace {

TEST(SettingsFile, OnlyAReadableRegularFileOfSensibleSizeIsRead) {
  bv::test::TempFolder dir;
  std::filesystem::create_directories(dir / "folder.json" / "inside");
  bv::test::writeFile(dir / "ok.json", R"({"a":"b"})");
  bv::test::writeFile(dir / "big.json", std::string(kMaxSettingsFileBytes + 1, ' '));
  std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
  const struct {
    const char* name;
    bool read;
    bool logged;
  } cases[] = {
      {"ok.json", true, false},  {"missing.json", false, false}, {"folder.json", false, true},
      {"big.json", false, true}, {"zero.json", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bv::log::Capture logged;
    const std::optional<std::string> text = ReadSettingsFile(dir / c.name, "Test");
    EXPECT_EQ(text.has_value(), c.read);
    EXPECT_EQ(logged.lines(), c.logged ? 1 : 0) << logged.text();
    if (c.logged) {
      EXPECT_TRUE(logged.contains(c.name)) << logged.text();
    }
  }
}

}  // namespace
}  // namespace brightvale
