// The game program from outside: --version, the libraries it starts with, a run without assets,
// and signals.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/app/run_program.h"

namespace brightvale::test {
namespace {

namespace fs = std::filesystem;

const std::string kGame = Quote(BV_GAME_EXE);
const std::string kVersionLine = std::string("brightvale ") + BV_VERSION + "\n";

TEST(Program, VersionBySpellingExitCodeAndOutput) {
  struct Case {
    const char* args;
    int exitCode;
    std::string out;  // exact, or the first line when `firstLine`
    bool firstLine;
  } cases[] = {
      {"--version", 0, kVersionLine, false}, {"-V", 0, kVersionLine, false},
      {"--help", 0, kVersionLine, true},     {"--version=1", 2, "", false},
      {"--versions", 2, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ProgramRun run = RunProgram(kGame + " " + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.firstLine) {
      EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.out);
    } else {
      EXPECT_EQ(run.out, c.out);
    }
  }
}

// Every library loaded at start costs every start; these are only for tools (image formats) or
// for a hosted service, which opens libcurl when it is first used.
TEST(Program, StartsWithoutTheLibrariesOnlyToolsOrHostedServicesNeed) {
  const ProgramRun run = RunProgram("ldd " + kGame);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* lib : {"libSDL2_image", "libjpeg", "libtiff", "libwebp", "libcurl", "libssl", "libgnutls"})
    EXPECT_EQ(run.out.find(lib), std::string::npos) << lib << " is loaded at start:\n" << run.out;
}

TEST(Program, WithoutAssetsOneLineNamesEveryPlaceAndTheRunFails) {
  Scratch s("noassets");
  const ProgramRun run = RunProgram("cd " + Quote(s.path()) + " && XDG_STATE_HOME=" + Quote(s.path()) +
                                    " BV_NO_DEV_TREES=1 BV_ASSETS_DIR=" + Quote(s.path() / "env") + " " +
                                    kGame + " --headless --frames 5 --data-dir " + Quote(s.path() / "data") +
                                    " --assets " + Quote(s.path() / "opt"));
  EXPECT_EQ(run.exitCode, 1);
  const size_t at = run.err.find("no game assets found");
  ASSERT_NE(at, std::string::npos) << run.err;
  const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
  for (const std::string& place :
       {"--assets " + (s.path() / "opt").string(), "BV_ASSETS_DIR " + (s.path() / "env").string(),
        std::string("installed "), std::string("source and build trees")})
    EXPECT_NE(line.find(place), std::string::npos) << line << "\nwants " << place;
  std::ifstream log(s.path() / "brightvale" / "brightvale.log");
  std::string first;
  std::getline(log, first);
  EXPECT_EQ(first + "\n", kVersionLine) << "the log begins with the version";
}

// Starts a headless run with no frame limit and returns its process id.
pid_t StartEndlessRun(const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_STATE_HOME", dir.c_str(), 1);
    const std::string data = (dir / "data").string();
    ::execl(BV_GAME_EXE, BV_GAME_EXE, "--headless", "--scene", "Menu", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

TEST(Program, TermAndIntEndAHeadlessRunThroughTheNormalTeardown) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    Scratch s("signal");
    const pid_t pid = StartEndlessRun(s.path());
    ASSERT_GT(pid, 0);
    // Running once the menu's scene has loaded and logged.
    const fs::path log = s.path() / "brightvale" / "brightvale.log";
    bool running = false;
    for (int i = 0; i < 200 && !running; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream in(log);
      std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      running = all.find("Backend:") != std::string::npos;
    }
    EXPECT_TRUE(running);
    ::kill(pid, sig);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
      done = ::waitpid(pid, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the run did not end within 10 s of the signal";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace brightvale::test
