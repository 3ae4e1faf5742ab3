// Input recordings: what is written (pointers and keys) comes back exactly, in the frames it
// was routed in;
// a replay drives a second world identically; bad files are refused or cut short with one
// line naming the file and the line.

#include "engine/input/input_recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/input_system.h"
#include "engine/input/key_input.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/stepped_platform.h"

namespace bv {
namespace {

std::filesystem::path TempFile(const std::string& name) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("bv-input-recording-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Everything after the header line.
std::string Body(const std::string& text) { return text.substr(text.find('\n') + 1); }

const char* kHeader =
    R"({"format":"brightvale-input","version":1,"seed":7,"screen":[1080,1920],"dt":0.01,"level":2,"scene":"Play"})";

// A window stand-in: its own pointer events each frame and an uneven frame time.
class LiveWindow : public Platform {
 public:
  bool pollEvents(World& world) override {
    world.system<InputSystem>().post({5, PointerPhase::Move, {1, 1}, false});
    return true;
  }
  double frameDt() override { return 0.5; }
  void present(World&) override {}
  Vec2 screenSize() const override { return size; }
  Vec2 size{1080, 1920};
};

TEST(InputRecording, ARecordedRunReplaysFrameForFrame) {
  const auto first = TempFile("first.jsonl");
  const auto second = TempFile("second.jsonl");
  RecordingHeader header;
  header.seed = 7;
  header.screen = {1080, 1920};
  header.dt = 0.01;
  header.level = 2;
  header.scene = "Play";
  {
    World world;
    HeadlessPlatform platform(0.01, {1080, 1920});
    ScriptedInput input(world);
    auto recorder = InputRecorder::create(first, header);
    ASSERT_TRUE(recorder);
    recorder->attach(world);
    runFrames(world, platform, 3);
    // Positions no short decimal holds: they must come back bit for bit.
    input.press({100.1f / 3, 1919.99f}, 0);
    input.dragTo({1e-3f, 7.123457e2f}, 0);
    runFrames(world, platform, 2);
    input.release(0);
    input.tap({540, 960}, 1);
    world.system<KeyInput>().tap(Key::Left);
    runFrames(world, platform, 4);
    // Every line is on disk before the run ends: a crash keeps them.
    const ReplayLoad cut = parseReplay(Slurp(first), "first");
    ASSERT_TRUE(cut.replay);
    EXPECT_EQ(cut.replay->events.size(), 7u);
    EXPECT_FALSE(cut.replay->endFrame);
    recorder->finish(world.clock().frame());
    recorder->detach(world);
  }
  const std::string text = Slurp(first);
  EXPECT_EQ(Body(text),
            "{\"frame\":4,\"ptr\":0,\"phase\":\"down\",\"x\":33.3666649,\"y\":1919.98999,\"touch\":true}\n"
            "{\"frame\":4,\"ptr\":0,\"phase\":\"move\",\"x\":0.00100000005,\"y\":712.345703,\"touch\":true}\n"
            "{\"frame\":6,\"ptr\":0,\"phase\":\"up\",\"x\":0.00100000005,\"y\":712.345703,\"touch\":true}\n"
            "{\"frame\":6,\"ptr\":1,\"phase\":\"down\",\"x\":540,\"y\":960,\"touch\":true}\n"
            "{\"frame\":6,\"ptr\":1,\"phase\":\"up\",\"x\":540,\"y\":960,\"touch\":true}\n"
            "{\"frame\":6,\"key\":\"left\",\"down\":true,\"repeat\":false}\n"
            "{\"frame\":6,\"key\":\"left\",\"down\":false,\"repeat\":false}\n"
            "{\"end\":9}\n");
  ReplayLoad load = parseReplay(text, "first");
  ASSERT_TRUE(load.replay) << load.error;
  EXPECT_EQ(load.replay->header.seed, 7u);
  EXPECT_EQ(load.replay->header.scene, "Play");
  EXPECT_EQ(load.replay->header.dt, 0.01);
  EXPECT_EQ(load.replay->events[0].event.screen.x, 100.1f / 3);
  EXPECT_EQ(load.replay->events[1].event.screen.y, 7.123457e2f);

  // The replay, in a "window" whose own pointers and frame times must not get in.
  World world;
  LiveWindow window;
  InputReplayer replayer(std::move(*load.replay), window.size);
  SteppedPlatform stepped(window, 0.01, &replayer, /*quitAtEnd=*/true);
  auto recorder = InputRecorder::create(second, header);
  ASSERT_TRUE(recorder);
  recorder->attach(world);
  EXPECT_EQ(runLoop(world, stepped, 100), 9) << "a headless replay ends where its recording ended";
  recorder->finish(world.clock().frame());
  recorder->detach(world);
  EXPECT_DOUBLE_EQ(world.clock().time(), 0.09);
  EXPECT_EQ(Slurp(second), text);
}

TEST(InputRecording, AWindowReplayMapsThroughTheLetterboxThenHandsInputBack) {
  const std::string text =
      std::string(kHeader) +
      "\n{\"frame\":2,\"ptr\":0,\"phase\":\"down\",\"x\":540,\"y\":960,\"touch\":false}\n"
      "{\"frame\":2,\"ptr\":0,\"phase\":\"up\",\"x\":0,\"y\":0,\"touch\":false}\n{\"end\":3}\n";
  ReplayLoad load = parseReplay(text, "wide");
  ASSERT_TRUE(load.replay) << load.error;
  World world;
  LiveWindow window;
  window.size = {1000, 960};  // a wide window: the 9:16 content is 540 wide, 230 from the left
  InputReplayer replayer(std::move(*load.replay), window.size);
  SteppedPlatform stepped(window, 0.01, &replayer, /*quitAtEnd=*/false);
  std::vector<std::pair<uint64_t, PointerEvent>> seen;
  world.system<InputSystem>().setRouteObserver(
      [&](const PointerEvent& e) { seen.emplace_back(world.clock().frame(), e); });
  EXPECT_EQ(runLoop(world, stepped, 5), 5) << "a window stays open after the replay";
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, 2u);
  EXPECT_EQ(seen[0].second.screen.x, 500);
  EXPECT_EQ(seen[0].second.screen.y, 480);
  EXPECT_EQ(seen[1].second.screen.x, 230);
  EXPECT_EQ(seen[1].second.screen.y, 0);
  // After frame 3 the window's own pointer comes through, on its own clock.
  EXPECT_EQ(seen[2].first, 4u);
  EXPECT_EQ(seen[2].second.pointerId, 5);
  EXPECT_FALSE(stepped.replaying());
  EXPECT_DOUBLE_EQ(world.clock().time(), 0.03 + 2 * 0.25) << "the window's frame time, capped";
}

TEST(InputRecording, ARecordingWindowRunsOnTheFixedStepWithItsOwnPointers) {
  World world;
  LiveWindow window;
  SteppedPlatform stepped(window, 0.01, nullptr, /*quitAtEnd=*/false);
  int routed = 0;
  world.system<InputSystem>().setRouteObserver([&](const PointerEvent&) { ++routed; });
  EXPECT_EQ(runLoop(world, stepped, 3), 3);
  EXPECT_DOUBLE_EQ(world.clock().time(), 0.03) << "not the window's uneven frame time";
  EXPECT_EQ(routed, 3);
}

TEST(InputRecording, BadFilesAreRefusedOrCutShortWithOneLineNamingTheLine) {
  const std::string h = kHeader;
  const std::string ev = R"({"frame":5,"ptr":0,"phase":"down","x":1,"y":2,"touch":true})";
  const struct {
    std::string text;
    bool readable;  // the header could be read (the run goes on)
    size_t events;
    std::string error;
  } cases[] = {
      {"", false, 0, "f:1: empty file"},
      {"\x89PNG\r\n\x1a\n", false, 0, "f:1: the recording header is not JSON"},
      {"[1,2]\n", false, 0, "f:1: bad recording header: not a JSON object"},
      {R"({"format":"brightvale-trace","version":1})", false, 0,
       "f:1: bad recording header: not an input recording"},
      {R"({"format":"brightvale-input","version":2})", false, 0, "recording version 2 is not supported"},
      {R"({"format":"brightvale-input","version":1,"seed":-1})", false, 0,
       "\"seed\" is not a whole number >= 0"},
      {R"({"format":"brightvale-input","version":1,"seed":1,"dt":0,"level":1,"scene":"Play","screen":[9,16]})",
       false, 0, "\"dt\" is not in (0, 1]"},
      {R"({"format":"brightvale-input","version":1,"seed":1,"dt":0.1,"level":1,"scene":"Play","screen":[9]})",
       false, 0, "\"screen\" is not [width, height]"},
      {R"({"format":"brightvale-input","version":1,"seed":1,"dt":0.1,"level":1,"scene":"Play"})", false, 0,
       "no \"screen\""},
      {h + "\n" + ev + "\ngarbage\n" + ev, true, 1, "f:3: not JSON"},
      {h + "\n" + ev + "\n" + ev.substr(0, 20), true, 1, "f:3: not JSON (garbage or a cut-off line)"},
      {h + "\n" + ev + "\n" + R"({"frame":4,"ptr":0,"phase":"up","x":1,"y":2,"touch":true})", true, 1,
       "f:3: frame 4 comes after frame 5"},
      {h + "\n" + R"({"frame":5,"ptr":0,"phase":"hover","x":1,"y":2,"touch":true})", true, 0,
       "f:2: unknown phase \"hover\""},
      {h + "\n" + R"({"frame":5,"ptr":-1,"phase":"up","x":1,"y":2,"touch":true})", true, 0,
       "f:2: \"ptr\" is not"},
      {h + "\n" + R"({"frame":5,"ptr":0,"phase":"up","x":"1","y":2,"touch":true})", true, 0,
       "f:2: \"x\" is not a number"},
      {h + "\n" + R"({"frame":5,"ptr":0,"phase":"up","x":1,"y":2})", true, 0, "f:2: no \"touch\""},
      {h + "\n" + R"({"frame":5,"key":"f13","down":true,"repeat":false})", true, 0,
       "f:2: unknown key \"f13\""},
      {h + "\n" + R"({"frame":5,"key":"up","down":1,"repeat":false})", true, 0,
       "f:2: \"down\" is not true or false"},
      {h + "\n" + ev + "\n{\"end\":3}", true, 1, "f:3: the end frame comes before the last event"},
      {h + "\n" + ev + "\n{\"end\":9}\n" + ev, true, 1, "f:4: a line after the end line"},
      {h + "\r\n\r\n" + ev + "\r\n{\"end\":9}\r\n", true, 1, ""},  // CRLF and blank lines are fine
      {h + "\n" + ev + "\n" + std::string(kMaxReplayLine + 1, ' ') + "\n" + ev, true, 1,
       "f:3: a line longer than 65536 bytes"},
      {std::string(kMaxReplayLine + 1, '{'), false, 0, "f:1: the recording header is longer than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 90));
    log::Capture logged;
    const ReplayLoad load = parseReplay(c.text, "f");
    EXPECT_EQ(load.replay.has_value(), c.readable);
    if (load.replay) {
      EXPECT_EQ(load.replay->events.size(), c.events);
    }
    if (c.error.empty()) {
      EXPECT_EQ(load.error, "");
      EXPECT_EQ(logged.lines(), 0);
      ASSERT_TRUE(load.replay);
      EXPECT_EQ(load.replay->endFrame, 9u);
    } else {
      EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
      EXPECT_EQ(logged.lines(), 1);
      EXPECT_TRUE(logged.contains(load.error));
      if (load.replay) {
        EXPECT_FALSE(load.replay->endFrame) << "a cut-short replay ends after its last event";
      }
    }
  }
  log::Capture logged;
  EXPECT_FALSE(loadReplay(TempFile("missing.jsonl")).replay);
  EXPECT_TRUE(logged.contains("missing.jsonl:0: cannot be opened"));
  // Endless or odd files are refused before a byte is read.
  for (const char* odd : {"/dev/zero", "/tmp"}) {
    log::Capture refused;
    EXPECT_FALSE(loadReplay(odd).replay);
    EXPECT_TRUE(refused.contains(std::string(odd) + ":0: is not a regular file")) << refused.text();
  }
}

TEST(InputRecording, AFileIsStreamedAndAnOverlongLineStopsTheReplayThere) {
  const std::string file = TempFile("long.jsonl");
  {
    std::ofstream out(file, std::ios::binary);
    out << kHeader << "\n"
        << R"({"frame":5,"ptr":0,"phase":"down","x":1,"y":2,"touch":true})"
        << "\n"
        << std::string(3 * kMaxReplayLine, 'x') << "\n";
  }
  log::Capture logged;
  const ReplayLoad load = loadReplay(file);
  ASSERT_TRUE(load.replay);
  EXPECT_EQ(load.replay->events.size(), 1u);
  EXPECT_TRUE(load.replay->stoppedEarly);
  EXPECT_NE(load.error.find(":3: a line longer than"), std::string::npos) << load.error;
}

}  // namespace
}  // namespace bv
