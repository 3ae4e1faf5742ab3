// The installed game: `cmake --install` into a scratch DESTDIR, the desktop files checked by
// the desktop's own validators, the installed copy started with the source tree out of
// reach, and the Debian package checked by lintian. Checks whose tool is missing are
// skipped (scripts/install-deps.sh installs them).

#include <gtest/gtest.h>

#include <set>

#include "engine/render/image_io.h"
#include "engine/render/render_device.h"
#include "tests/app/run_program.h"

namespace brightvale::test {
namespace {

namespace fs = std::filesystem;

// One install per test program run, shared by the tests that read it.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new Scratch("install");
    const ProgramRun run = RunProgram("DESTDIR=" + Quote(Root()) + " cmake --install " + Quote(BV_BUILD_DIR) +
                                      " --prefix /usr --strip >/dev/null");
    installed_ = run.exitCode == 0;
    error_ = run.err;
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << error_; }

  static fs::path Root() { return scratch_->path() / "root"; }
  static fs::path Usr() { return Root() / "usr"; }

  static inline Scratch* scratch_ = nullptr;
  static inline bool installed_ = false;
  static inline std::string error_;
};

TEST_F(Installed, EverythingGoesUnderThePrefix) {
  const char* files[] = {
      "games/brightvale",
      "games/levelcheck",
      "share/applications/brightvale.desktop",
      "share/metainfo/brightvale.metainfo.xml",
      "share/icons/hicolor/48x48/apps/brightvale.png",
      "share/icons/hicolor/64x64/apps/brightvale.png",
      "share/icons/hicolor/128x128/apps/brightvale.png",
      "share/icons/hicolor/256x256/apps/brightvale.png",
      "share/icons/hicolor/512x512/apps/brightvale.png",
      "share/brightvale/icons/brightvale.png",
      "share/brightvale/levels/DM_Level",
      "share/brightvale/screens",
      "share/brightvale/backend/title_data.json",
      "share/brightvale/fonts/Quicksand-Bold.ttf",
      "share/doc/brightvale/copyright",
  };
  for (const char* f : files) EXPECT_TRUE(fs::exists(Usr() / f)) << f;
  EXPECT_FALSE(fs::exists(Usr() / "share/brightvale/art")) << "art sources are baked, not shipped";
  EXPECT_FALSE(fs::exists(Usr() / "share/brightvale/atlas/contact_sheet.png"));
  for (const char* baked : {"atlas", "sounds"}) {
    const fs::path dir = Usr() / "share/brightvale" / baked;
    EXPECT_TRUE(fs::is_directory(dir) && !fs::is_empty(dir)) << baked;
  }
  EXPECT_TRUE(fs::exists(Usr() / "share/brightvale/sounds/music_bg.ogg"));
  for (const auto& sound : fs::directory_iterator(Usr() / "share/brightvale/sounds"))
    EXPECT_EQ(sound.path().extension(), ".ogg") << sound.path();
  for (int size : {48, 64, 128, 256, 512}) {
    bv::Image icon;
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    ASSERT_TRUE(bv::loadPng(Usr() / "share/icons/hicolor" / dim / "apps/brightvale.png", icon)) << dim;
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
  }
}

TEST_F(Installed, DesktopEntryAndMetadataPassTheirValidators) {
  struct Check {
    const char* tool;
    std::string command;
  } checks[] = {
      {"desktop-file-validate",
       "desktop-file-validate " + Quote(Usr() / "share/applications/brightvale.desktop")},
      {"appstreamcli",
       "appstreamcli validate --no-net " + Quote(Usr() / "share/metainfo/brightvale.metainfo.xml")},
  };
  int ran = 0;
  for (const Check& c : checks) {
    if (!HaveCommand(c.tool)) continue;
    ++ran;
    const ProgramRun run = RunProgram(c.command);
    EXPECT_EQ(run.exitCode, 0) << c.tool << ":\n" << run.out << run.err;
  }
  if (ran == 0) GTEST_SKIP() << "neither desktop-file-validate nor appstreamcli is installed";
}

TEST_F(Installed, RunsOnItsOwnWithTheSourceTreeOutOfReach) {
  Scratch s("installed_run");
  const fs::path shot = s.path() / "menu.png";
  // Another working folder, no BV_ASSETS_DIR, and the compiled-in developer trees left out.
  const ProgramRun run =
      RunProgram("cd " + Quote(s.path()) + " && env -u BV_ASSETS_DIR BV_NO_DEV_TREES=1 XDG_STATE_HOME=" +
                 Quote(s.path() / "state") + " " + Quote(Usr() / "games/brightvale") +
                 " --headless --scene Menu --frames 200 --data-dir " + Quote(s.path() / "data") +
                 " --screenshot " + Quote(shot));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("(installed)"), std::string::npos) << run.err;
  bv::Image img;
  ASSERT_TRUE(bv::loadPng(shot, img));
  // A drawn menu has its background, art and text: far more than a handful of colours.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < img.rgba.size() && colours.size() < 1000; i += 4 * 97)
    colours.insert(img.rgba[i] | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16);
  EXPECT_GE(colours.size(), 200u) << "the screenshot is blank or nearly so";
}

TEST(Package, LintianReportsNoError) {
  for (const char* tool : {"cpack", "dpkg-shlibdeps", "lintian"})
    if (!HaveCommand(tool)) GTEST_SKIP() << tool << " is not installed";
  Scratch s("package");
  const ProgramRun built = RunProgram("cd " + Quote(BV_BUILD_DIR) + " && cpack -G DEB -B " + Quote(s.path()));
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  const std::string arch = RunProgram("dpkg --print-architecture").out;
  const fs::path deb =
      s.path() / (std::string("brightvale_") + BV_VERSION + "_" + arch.substr(0, arch.find('\n')) + ".deb");
  ASSERT_TRUE(fs::exists(deb)) << built.out;
  const ProgramRun lint = RunProgram("lintian --tag-display-limit 0 " + Quote(deb));
  EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
  const ProgramRun fields = RunProgram("dpkg-deb --field " + Quote(deb) + " Depends");
  EXPECT_NE(fields.out.find("libsdl2"), std::string::npos)
      << "dependencies from the linked libraries: " << fields.out;
  EXPECT_NE(fields.out.find("libcurl4"), std::string::npos)
      << "opened at run time, named by hand: " << fields.out;
}

}  // namespace
}  // namespace brightvale::test
