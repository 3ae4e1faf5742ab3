// Key routing: priority order, latest first among equals, a taken key stops, an expired
// owner drops out, and events wait for the next frame's input step.

#include "engine/input/key_input.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/headless/headless_platform.h"

namespace bv {
namespace {

TEST(KeyInput, HandlersAnswerByPriorityThenLatestFirstUntilOneTakesTheKey) {
  World world;
  HeadlessPlatform platform;
  KeyInput& keys = world.system<KeyInput>();
  std::string seen;
  auto owner = std::make_shared<int>(0);
  auto record = [&](char tag, bool take) {
    return [&seen, tag, take](const KeyEvent& e) {
      if (!e.down) return false;
      seen += tag;
      return take && e.key == Key::Escape;
    };
  };
  keys.addHandler(0, record('a', true));
  keys.addHandler(10, record('b', false), owner);
  keys.addHandler(10, record('c', false));
  const struct {
    Key key;
    const char* seen;
  } cases[] = {{Key::Escape, "cba"}, {Key::Enter, "cba"}};
  for (const auto& c : cases) {
    seen.clear();
    keys.tap(c.key);
    EXPECT_EQ(seen, "") << "delivered in the next frame's input step";
    runFrames(world, platform, 1);
    EXPECT_EQ(seen, c.seen) << keyName(c.key);
  }
  owner.reset();
  seen.clear();
  keys.tap(Key::Escape);
  runFrames(world, platform, 1);
  EXPECT_EQ(seen, "ca") << "an expired owner drops out";
}

TEST(KeyInput, NamesRoundTrip) {
  for (Key k :
       {Key::Escape, Key::Enter, Key::F11, Key::Up, Key::Down, Key::Left, Key::Right, Key::Tab, Key::Space})
    EXPECT_EQ(keyFromName(keyName(k)), k);
  EXPECT_EQ(keyFromName("hyper"), std::nullopt);
}

}  // namespace
}  // namespace bv
