// A broken input stops the bake with a non-zero exit and one line naming the culprit, before
// any page is written, so the build log says what to fix and nothing is left half-written.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/tools/tool_runner.h"

namespace bv::test {
namespace {

const std::string kFillRegion = R"({ "name": "UI/dim", "size": [8, 8], "fill": "#FFFFFF" })";

std::string manifestWith(const std::string& region) {
  return R"({ "pages": [ { "name": "p", "width": 256 } ], "regions": [ )" + region + " ] }";
}

struct BadInput {
  const char* what;
  std::string manifestText;  // empty: no manifest file at all
  std::string emojiFont = BV_EMOJI_FONT;
  std::string labelFont = BV_LABEL_FONT;
  std::string expected;  // must appear in the one error line; "@" stands for the scratch folder
};

TEST(ArtbakeErrors, BadInputStopsWithOneLineNamingIt) {
  const BadInput cases[] = {
      {"missing SVG", manifestWith(R"({ "name": "UI/x", "size": [8, 8], "svg": "nowhere/gone.svg" })"),
       BV_EMOJI_FONT, BV_LABEL_FONT, "missing SVG file @/nowhere/gone.svg"},
      {"missing emoji font", manifestWith(kFillRegion), "/nonexistent/NotoColorEmoji.ttf", BV_LABEL_FONT,
       "missing font file /nonexistent/NotoColorEmoji.ttf"},
      {"missing label font", manifestWith(kFillRegion), BV_EMOJI_FONT, "/nonexistent/Quicksand-Bold.ttf",
       "missing font file /nonexistent/Quicksand-Bold.ttf"},
      {"missing manifest", "", BV_EMOJI_FONT, BV_LABEL_FONT, "missing manifest file @/manifest.json"},
      {"manifest is not JSON", "{ \"pages\": [", BV_EMOJI_FONT, BV_LABEL_FONT, "@/manifest.json"},
      {"glyph not in the font", manifestWith(R"({ "name": "S", "size": [64, 64], "emoji": "E000" })"),
       BV_EMOJI_FONT, BV_LABEL_FONT, "no glyph U+E000"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder scratch("errors");
    const std::string folder = scratch.path().string();
    if (!c.manifestText.empty()) scratch.write("manifest.json", c.manifestText);
    const ToolRun run = runArtbake("--manifest " + folder + "/manifest.json --out " + folder +
                                   "/out --emoji-font " + c.emojiFont + " --label-font " + c.labelFont);
    std::string expected = c.expected;
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, folder);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find(expected), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "out" / "p.page"));
  }
}

}  // namespace
}  // namespace bv::test
