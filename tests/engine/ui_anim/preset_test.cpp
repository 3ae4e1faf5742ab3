#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/core/resources.h"
#include "engine/ui/anim/preset_loader.h"

namespace bv::ui::anim {
namespace {

TEST(PresetParse, ReadsEveryChannelAndKind) {
  std::string error;
  const auto a = parsePreset(R"({"type": "Hide",
      "move": {"startDelay": 0.1, "duration": 0.3, "ease": "InBack", "to": "Bottom"},
      "rotate": {"duration": 0.2, "from": -30, "to": 15},
      "scale": {"duration": 0.25, "to": [0.5, 0.75]},
      "fade": {"enabled": false, "duration": 9, "to": 0}})",
                             &error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->type, AnimationType::Hide);
  EXPECT_TRUE(a->move.enabled);
  EXPECT_EQ(a->move.ease, Ease::InBack);
  EXPECT_EQ(a->move.toDirection, MoveDirection::Bottom);
  EXPECT_EQ(a->rotate.ease, kDefaultEase);
  EXPECT_EQ(a->rotate.from, -30.0f);
  EXPECT_EQ(a->rotate.to, 15.0f);
  // A factor's missing depth is neutral.
  EXPECT_EQ(a->scale.to, (Vec3{0.5f, 0.75f, 1}));
  EXPECT_EQ(a->scale.from, Vec3::one());
  EXPECT_FALSE(a->fade.enabled);
  EXPECT_DOUBLE_EQ(a->totalDuration(), 0.4);

  const auto punch = parsePreset(
      R"({"type": "Punch", "scale": {"duration": 0.3, "punch": 0.1, "vibrato": 6, "elasticity": 0.5},
          "move": {"duration": 0.2, "punch": [0, 12]}})",
      &error);
  ASSERT_TRUE(punch) << error;
  EXPECT_EQ(punch->scale.punch, (Vec3{0.1f, 0.1f, 0.1f}));
  EXPECT_EQ(punch->scale.vibrato, 6);
  EXPECT_EQ(punch->scale.elasticity, 0.5f);
  EXPECT_EQ(punch->move.punch, (Vec3{0, 12, 0}));

  const auto state =
      parsePreset(R"({"type": "State", "scale": {"duration": 0.1, "by": [-0.1, -0.1]}})", &error);
  ASSERT_TRUE(state) << error;
  EXPECT_EQ(state->scale.by, (Vec3{-0.1f, -0.1f, 0}));
}

TEST(PresetParse, AnyFaultRejectsTheWholeFileWithTheFirstFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"type": "Show", )", "bad JSON: "},
      {R"([1, 2])", "the top level must be an object"},
      {R"({"type": "Slide"})", "type must be Show, Hide, Punch or State"},
      {R"({"scale": {"dration": 0.3}})", "unknown key 'scale.dration'"},
      {R"({"fade": {"duration": -0.1}})", "fade.duration must be a number >= 0"},
      {R"({"fade": {"startDelay": "soon"}})", "fade.startDelay must be a number >= 0"},
      {R"({"move": {"ease": "OutWobble"}})", "move.ease must name an ease (OutQuad, InBack, ...)"},
      {R"({"move": {"from": 3}})", "move.from must be [x, y] or [x, y, z]"},
      {R"({"move": {"from": "Up"}})", "move.from must be Left, Right, Top, Bottom or [x, y]"},
      {R"({"scale": {"from": [1, 2, 3, 4]}})", "scale.from must be a number, [x, y] or [x, y, z]"},
      {R"({"rotate": {"to": [1, 2]}})", "rotate.to must be a number"},
      {R"({"scale": {"vibrato": 0}})", "scale.vibrato must be a whole number >= 1"},
      {R"({"scale": {"enabled": 1}})", "scale.enabled must be true or false"},
      {R"({"sound": "pop"})", "unknown key 'sound'"},
      {R"({"fade": 0.3})", "fade must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(parsePreset(c.text, &error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

class PresetFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("bv-presets-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "ui_presets");
    resources.addSearchRoot(root_);
    registerPresetLoader(resources);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "ui_presets" / (name + ".json")) << text;
  }

  std::filesystem::path root_;
  Resources resources;
};

TEST_F(PresetFolder, LoadsByNameAndSharesOnePreset) {
  write("Pop", R"({"type": "Punch", "scale": {"duration": 0.3, "punch": 0.1}})");
  auto a = loadPreset(resources, "Pop");
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->animation);
  EXPECT_EQ(a->name, "Pop");
  EXPECT_EQ(a->animation->type, AnimationType::Punch);
  EXPECT_EQ(loadPreset(resources, "Pop").get(), a.get());
}

TEST_F(PresetFolder, MissingAndBrokenPresetsAreReportedOnceByName) {
  write("Broken", R"({"type": "Show", "fade": {"duration": "long"}})");
  log::Capture log;
  EXPECT_EQ(loadPreset(resources, "Nowhere"), nullptr);
  EXPECT_EQ(loadPreset(resources, "Nowhere"), nullptr);
  auto broken = loadPreset(resources, "Broken");
  auto again = loadPreset(resources, "Broken");
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken->animation);
  EXPECT_EQ(log.lines(), 2) << log.text();
  EXPECT_TRUE(log.contains("ui_presets/Nowhere")) << log.text();
  EXPECT_TRUE(log.contains("ui_presets/Broken.json: fade.duration must be a number >= 0")) << log.text();
}

TEST(ShippedPresets, EveryFileIsAPlayableDescription) {
  const auto folder = std::filesystem::path(BV_ASSETS_DIR) / "ui_presets";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto a = parsePreset(text, &error);
    ASSERT_TRUE(a) << error;
    EXPECT_TRUE(a->enabled());
    EXPECT_GT(a->totalDuration(), 0);
    EXPECT_LE(a->totalDuration(), 0.6) << "UI motion stays snappy";
    ++count;
  }
  EXPECT_GT(count, 0) << "no presets found in " << folder;
}

}  // namespace
}  // namespace bv::ui::anim
