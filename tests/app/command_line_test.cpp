#include "app/command_line.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(CommandLine, ParsesEveryOptionInBothForms) {
  auto r = parseCommandLine({"--headless", "--frames", "120", "--dt=0.1", "--scene", "Play",
                             "--data-dir=/tmp/x", "--seed", "42", "--screenshot", "out.png"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_DOUBLE_EQ(r.options.dt, 0.1);
  EXPECT_EQ(r.options.scene, "Play");
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.screenshot, "out.png");
  auto rr = parseCommandLine({"--record=in.jsonl", "--trace", "--replay", "old.jsonl"});
  ASSERT_TRUE(rr.ok()) << rr.error;
  EXPECT_EQ(rr.options.record, "in.jsonl");
  EXPECT_EQ(rr.options.replay, "old.jsonl");
  EXPECT_TRUE(rr.options.trace);
  EXPECT_TRUE(parseCommandLine({"--help"}).options.help);
  EXPECT_FALSE(parseCommandLine({}).options.headless);
}

TEST(CommandLine, RejectsWithOneClearLine) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus' (see --help)"},
      {{"extra"}, "unknown option 'extra' (see --help)"},
      {{"--frames"}, "option --frames needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number >= 0, got 'ten'"},
      {{"--frames", "-3"}, "--frames needs a whole number >= 0, got '-3'"},
      {{"--frames", "5x"}, "--frames needs a whole number >= 0, got '5x'"},
      {{"--dt", "0"}, "--dt needs seconds in (0, 1], got '0'"},
      {{"--dt", "nan"}, "--dt needs seconds in (0, 1], got 'nan'"},
      {{"--dt", "2"}, "--dt needs seconds in (0, 1], got '2'"},
      {{"--seed", "-1"}, "--seed needs a whole number >= 0, got '-1'"},
      {{"--seed", "99999999999999999999999"},
       "--seed needs a whole number >= 0, got '99999999999999999999999'"},
      {{"--scene="}, "--scene needs a name"},
      {{"--headless=yes"}, "option --headless takes no value"},
      {{"--record"}, "option --record needs a value"},
      {{"--replay="}, "--replay needs a file name"},
      {{"--trace=1"}, "option --trace takes no value"},
      {{"--replay", "r.jsonl", "--autoplay"}, "--replay and --autoplay cannot be used together"},
      {{"--replay", "r.jsonl", "--level", "3"},
       "--replay takes the seed, step, level and scene from the recording; drop --seed, --dt, --level, "
       "--scene"},
  };
  for (const auto& c : cases) {
    auto r = parseCommandLine(c.args);
    EXPECT_EQ(r.error, c.error) << c.args[0];
  }
}

}  // namespace
}  // namespace bv
