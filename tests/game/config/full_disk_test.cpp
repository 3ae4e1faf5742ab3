// A data folder on a file system that fills up (a small tmpfs; needs root to mount it):
// claims and purchases go on until saving fails, nothing is half-written, the game keeps
// its last saved values, and the next run opens exactly that state.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "game/config/player_state.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/game/config/action_kill_script.h"

namespace brightvale {
namespace {

class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& at) : at_(at) {
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=768k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

TEST(FullDisk, ActionsStopWholeAndTheNextRunOpensTheLastGoodState) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root; not run";
  bv::test::TempFolder dir;
  SmallDisk disk(dir.path());
  if (!disk.mounted()) GTEST_SKIP() << "tmpfs could not be mounted here; not run";
  const std::filesystem::path data = dir / "data";

  test::KillState lastGood{};
  {
    PlayerStateOpenResult opened = openPlayerState(data);
    ASSERT_TRUE(opened.ok()) << opened.error;
    // Fill the disk but for a little room, then act until a save fails, and a while after.
    {
      std::ofstream junk(dir / "junk", std::ios::binary);
      const std::string block(4096, 'j');
      while (junk.write(block.data(), block.size()) &&
             std::filesystem::space(dir.path()).available > 96 * 1024) {
      }
    }
    bv::log::Capture logged;
    uint64_t i = test::DoneSoFar(test::ReadKillState());
    int failures = 0;
    for (int tries = 0; tries < 4000 && failures < 5; ++tries) {
      if (test::RunKillAction(i)) {
        ++i;
      } else {
        ++failures;
      }
    }
    ASSERT_GT(failures, 0) << "the disk never filled";
    EXPECT_TRUE(logged.contains("no space left in the data folder")) << logged.text().substr(0, 2000);
    lastGood = test::ReadKillState();
    EXPECT_EQ(lastGood, test::ExpectedAfter(i)) << "memory holds what was last saved, whole";
    EXPECT_EQ(Config::currCoin, lastGood.coin);
  }
  // Still full: the next run either opens the last good state or says what is missing.
  {
    PlayerStateOpenResult again = openPlayerState(data);
    if (again.ok()) {
      EXPECT_EQ(test::ReadKillState(), lastGood);
    } else {
      EXPECT_NE(again.error.find("no space left in the data folder"), std::string::npos) << again.error;
    }
  }
  std::filesystem::remove(dir / "junk");
  PlayerStateOpenResult freed = openPlayerState(data);
  ASSERT_TRUE(freed.ok()) << freed.error;
  EXPECT_EQ(test::ReadKillState(), lastGood);
}

}  // namespace
}  // namespace brightvale
