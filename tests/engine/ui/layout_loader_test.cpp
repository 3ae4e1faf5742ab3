/*
 * Feeds JSON layouts to parseLayout and to the resource system and checks both the object tree and
 * the log that result. A layout becomes a template whose references by name or path are resolved
 * within the tree; instantiateLayout then copies that template into a world under a canvas. Errors
 * fall into two kinds: bad JSON or a bad top level gives nullptr, while a mistake further down is
 * logged and the tree is still returned. The log is compared through log::Capture, which has to
 * exist before the call it observes.
 */
#include "engine/ui/layout_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/recycling_grid.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_rig.h"

namespace bv::ui {
namespace {

using test::UiRig;

// A valid layout shared by the parse, resource and truncation tests, so a change here has to be
// matched in their expected values. References are relative to the object that holds the
// component: Face and On are children, and .. is the parent. The closing brace must stay the last
// character, since the truncation test counts on each cut removing it.
const char* kGood = R"({
  "name": "Win",
  "styles": {
    "title": {"font": "Quicksand-Bold", "size": 72, "align": "center", "valign": "middle",
              "outline": {"color": "#5A3A1A", "width": 4}}
  },
  "objects": [
    {"name": "Dim", "rect": {"stretch": true}, "components": [{"type": "Image", "color": "#00000080"}]},
    {"name": "Panel", "rect": {"size": [900, 1100]},
     "components": [{"type": "Image", "sprite": "UI/panel", "imageType": "Sliced"},
                    {"type": "CanvasGroup", "alpha": 0.5}, {"type": "ToggleGroup"}],
     "children": [
       {"name": "Title", "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "pos": [0, -40], "size": [800, 120]},
        "components": [{"type": "Text", "text": "Level complete!", "style": "title", "size": 64, "color": "#FFF5E0"}]},
       {"name": "Meter", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "offsetMin": [60, 300], "offsetMax": [-60, 356]},
        "components": [{"type": "Image", "sprite": "UI/bar_fill", "imageType": "Filled", "fillMethod": "Horizontal",
                        "fillOrigin": "Left", "fillAmount": 0.4}]},
       {"name": "BtnNext", "active": false, "rect": {"anchor": [0.5, 0], "pos": [0, 160], "size": [420, 164]},
        "components": [{"type": "Image", "sprite": "UI/button_green", "imageType": "Sliced"},
                       {"type": "Button", "target": "Face", "colors": {"pressed": "#C0C0C0", "fade": 0}}],
        "children": [{"name": "Face", "components": [{"type": "Image", "color": [1, 1, 1, 0]}]}]},
       {"name": "Sound", "rect": {"size": [160, 96]},
        "components": [{"type": "Image", "sprite": "UI/toggle_off"},
                       {"type": "Toggle", "isOn": true, "checkmark": "On", "group": ".."}],
        "children": [{"name": "On", "components": [{"type": "Image", "sprite": "UI/toggle_on"}]}]}
     ]},
    {"name": "List", "rect": {"anchor": [0.5, 0.5], "size": [600, 800]},
     "components": [{"type": "ScrollView", "content": "Content", "decelerationRate": 0.2},
                    {"type": "RecyclingGrid", "count": 100, "columns": 4, "cellSize": [140, 140], "spacing": [10, 10],
                     "padding": [0, 0, 20, 20],
                     "cell": {"name": "Cell", "rect": {"size": [140, 140]},
                              "components": [{"type": "Image"}, {"type": "Button"}]}}],
     "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]}}]}
  ]
})";

TEST(LayoutLoader, AGoodFileBuildsTheTreeWithItsComponentsAndReferences) {
  log::Capture cap;
  auto t = parseLayout(kGood, "screens/win.json");
  ASSERT_NE(t, nullptr);
  // An empty log shows that no field was reported, which a look at the tree alone would not
  // reveal.
  EXPECT_EQ(cap.text(), "");
  EXPECT_EQ(t->name(), "Win");
  EXPECT_TRUE(t->isTemplate());
  ASSERT_EQ(t->childCount(), 3u);

  // No canvas stands above the template, yet the stretched rect comes out as the full 1080 x 1920
  // reference size around its centre.
  EXPECT_EQ(t->find("Dim")->getComponent<RectTransform>()->rect(), (Rect{-540, -960, 1080, 1920}));
  // The last two hex digits are alpha: 80 is 128 of 255.
  EXPECT_EQ(t->find("Dim")->getComponent<ui::Image>()->color(), (Color{0, 0, 0, 128 / 255.0f}));

  Object* panel = t->find("Panel");
  EXPECT_EQ(panel->getComponent<ui::Image>()->spritePath(), "UI/panel");
  EXPECT_EQ(panel->getComponent<ui::Image>()->type(), ImageType::Sliced);
  EXPECT_FLOAT_EQ(panel->getComponent<CanvasGroup>()->alpha(), 0.5f);

  auto* title = t->find("Panel/Title")->getComponent<Text>();
  EXPECT_EQ(title->text(), "Level complete!");
  EXPECT_EQ(title->style().size, 64) << "fields after the style override it";
  EXPECT_EQ(title->style().hAlign, HAlign::Center);
  EXPECT_EQ(title->style().outline.width, 4);
  // The rect is relative to the pivot, here the middle of the top edge: x runs from -400 to 400
  // and y from -120 to 0. The position of -40 does not show in it.
  EXPECT_EQ(t->find("Panel/Title")->getComponent<RectTransform>()->rect(), (Rect{-400, -120, 800, 120}));

  Object* meter = t->find("Panel/Meter");
  // Stretched across the 900 wide panel with 60 off each side: 900 - 120 = 780. Both vertical
  // anchors are 0, so the height is 356 - 300 = 56.
  EXPECT_EQ(meter->getComponent<RectTransform>()->rect().size(), (Vec2{780, 56}));
  EXPECT_FLOAT_EQ(meter->getComponent<ui::Image>()->fillAmount(), 0.4f);

  Object* next = t->find("Panel/BtnNext");
  EXPECT_FALSE(next->activeSelf());
  EXPECT_EQ(next->getComponent<Button>()->targetGraphic(), next->find("Face")->getComponent<ui::Image>());
  // C0 is 192 of 255; a colour without alpha digits is opaque.
  EXPECT_EQ(next->getComponent<Button>()->colors().pressed,
            (Color{192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}));

  auto* sound = t->find("Panel/Sound")->getComponent<Toggle>();
  EXPECT_TRUE(sound->isOn());
  EXPECT_EQ(sound->checkmark(), t->find("Panel/Sound/On")->getComponent<ui::Image>());
  // The path .. leads from Sound to Panel, which carries the ToggleGroup.
  EXPECT_EQ(sound->group(), panel->getComponent<ToggleGroup>());

  Object* list = t->find("List");
  auto* sr = list->getComponent<ScrollRect>();
  // The type called ScrollView in the file is a ScrollRect component in code.
  EXPECT_EQ(sr->content(), list->find("Content")->getComponent<RectTransform>());
  EXPECT_FLOAT_EQ(sr->decelerationRate(), 0.2f);
  auto* grid = list->getComponent<RecyclingGrid>();
  EXPECT_EQ(grid->itemCount(), 100);
  EXPECT_EQ(grid->columns(), 4);
  EXPECT_EQ(grid->padding().top, 20);
}

TEST(LayoutLoader, ResourcesLoadScreensByPathAndInstancesWorkInTheWorld) {
  const auto root = std::filesystem::temp_directory_path() / "bv_ui_layout_test";
  // Neither this call nor the streams below mind leftovers of an earlier run: existing directories
  // are accepted and existing files are overwritten.
  std::filesystem::create_directories(root / "screens");
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before anything loads it.
  std::ofstream(root / "screens" / "win.json") << kGood;
  std::ofstream(root / "screens" / "broken.json") << "{\"objects\": [";
  std::filesystem::create_directories(root / "levels");
  // Valid JSON but without an objects array, so parsed as a layout it would be reported as an
  // error.
  std::ofstream(root / "levels" / "level1.json") << "{\"tiles\": []}";

  UiRig rig;
  // The loader and the search root must both be in place before the first load by path.
  registerLayoutLoader(rig.world.resources());
  rig.world.resources().addSearchRoot(root);
  Canvas& canvas = rig.makeCanvas();
  Object* win = instantiateLayout(rig.world, "screens/win", &canvas.object());
  ASSERT_NE(win, nullptr);
  // The grid's cells are looked for below, after this frame has given it the chance to make them.
  rig.frames(1);

  // References point into the copy, and the grid made its cells from the inline template.
  Object* next = win->find("Panel/BtnNext");
  EXPECT_EQ(next->getComponent<Button>()->targetGraphic(), next->find("Face")->getComponent<ui::Image>());
  auto* grid = win->find("List")->getComponent<RecyclingGrid>();
  EXPECT_GT(grid->liveCellCount(), 0);
  EXPECT_EQ(win->find("List/Content")->child(0)->name(), "Cell");
  EXPECT_NE(win->find("Panel")->getComponent<ui::Image>()->sprite(), nullptr) << "sprite looked up on wake";

  // The same template twice is one load.
  EXPECT_EQ(rig.world.resources().load<Object>("screens/win"),
            rig.world.resources().load<Object>("screens/win"));

  {
    // Other Object templates (levels) are not this loader's: no layout errors for them.
    log::Capture other;
    // The text is compared whole, so a single extra line from the layout loader would fail here.
    EXPECT_EQ(rig.world.resources().load<Object>("levels/level1"), nullptr);
    EXPECT_EQ(other.text(), "Resource not found: levels/level1\n");
  }
  // Starts after the block above has ended, so the count covers the broken screen alone.
  log::Capture cap;
  EXPECT_EQ(instantiateLayout(rig.world, "screens/broken", &canvas.object()), nullptr);
  EXPECT_EQ(cap.lines(), 2) << cap.text();  // the file's own line, then the resource miss
  EXPECT_TRUE(cap.contains("screens/broken.json: bad JSON: "));
  std::filesystem::remove_all(root);
}

// One faulty layout with the log it must cause. Expected lines are joined by a newline with none
// after the last, and the test adds the file prefix to each.
struct BrokenCase {
  const char* what;
  const char* json;
  const char* log;  // the exact lines, without the file prefix
  bool nothing;     // the loader gives nullptr
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

// The first two cases fail at the top level and give nullptr. The rest expect a tree along with
// their messages, even where an object has no name or a style entry is bad. A message starts with
// the path to the object, with indices from 0, and its name if it has one: objects[2].children[0]
// 'BtnNext' is the first child of the third object.
const BrokenCase kBroken[] = {
    {"not an object", "[1, 2]", "the top level must be an object", true},
    {"no objects", R"({"name": "X"})", "objects must be an array", true},
    {"wrong field type",
     R"({"objects": [{"name": "A"}, {"name": "B"},
         {"name": "C", "children": [{"name": "BtnNext", "components": [{"type": "Image", "sprite": 5}]}]}]})",
     "objects[2].children[0] 'BtnNext': Image.sprite must be a string", false},
    {"unknown component", R"({"objects": [{"name": "Panel", "components": [{"type": "Imagee"}]}]})",
     "objects[0] 'Panel': unknown component 'Imagee'", false},
    {"nameless object", R"({"objects": [{"rect": {}}]})", "objects[0]: name must be a non-empty string",
     false},
    {"rect size", R"({"objects": [{"name": "A", "rect": {"size": [1]}}]})",
     "objects[0] 'A': rect.size must be an array of 2 numbers", false},
    {"typo in a field", R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprit": "x"}]}]})",
     "objects[0] 'A': unknown field 'Image.sprit'", false},
    {"bad choice", R"({"objects": [{"name": "A", "components": [{"type": "Image", "imageType": "Tiled"}]}]})",
     "objects[0] 'A': Image.imageType must be one of Simple, Sliced, Filled", false},
    {"missing reference",
     R"({"objects": [{"name": "A", "components": [{"type": "Button", "target": "Nope"}]}]})",
     "objects[0] 'A': Button.target 'Nope' not found", false},
    {"reference without a graphic",
     R"({"objects": [{"name": "A", "components": [{"type": "Button", "target": "B"}], "children": [{"name": "B"}]}]})",
     "objects[0] 'A': Button.target 'B' has no Image or Text", false},
    {"component without a type", R"({"objects": [{"name": "A", "components": [{"sprite": "x"}]}]})",
     "objects[0] 'A': components[0].type must be a string", false},
    {"children not a list", R"({"objects": [{"name": "A", "children": {"name": "B"}}]})",
     "objects[0] 'A': children must be an array", false},
    {"undefined style", R"({"objects": [{"name": "A", "components": [{"type": "Text", "style": "titel"}]}]})",
     "objects[0] 'A': Text.style 'titel' is not defined in styles", false},
    {"bad colour", R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": "#12345"}]}]})",
     "objects[0] 'A': Image.color must be a colour (\"#RRGGBB\", \"#RRGGBBAA\", a name or [r, g, b, a])",
     false},
    {"inline cell",
     R"({"objects": [{"name": "A", "components": [{"type": "RecyclingGrid",
         "cell": {"name": "Cell", "components": [{"type": "Image", "sprite": 1}]}}]}]})",
     "objects[0] 'A' RecyclingGrid.cell 'Cell': Image.sprite must be a string", false},
    {"several bad object fields",
     R"({"objects": [{"name": "A", "active": "yes", "scale": "big", "rotation": [1]}]})",
     "objects[0] 'A': active must be true or false\n"
     "objects[0] 'A': scale must be a number or an array of 2 numbers\n"
     "objects[0] 'A': rotation must be a number",
     false},
    {"bad style entry", R"({"styles": {"big": {"size": "huge"}}, "objects": []})",
     "styles.big: size must be a number", false},
};

class BrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

// Compares the whole log, so a missing, extra or reordered line fails as well as a wrong one.
TEST_P(BrokenFiles, GiveExactlyTheirErrorLinesAndNeverCrash) {
  const BrokenCase& c = GetParam();
  std::string expected;
  // Cuts the expected text at its newlines and puts the file prefix before each piece. The case
  // with three bad object fields gives three prefixed lines; text without a newline gives one.
  for (std::string_view rest = c.log; !rest.empty();) {
    const size_t nl = rest.find('\n');
    expected += "screens/t.json: " + std::string(rest.substr(0, nl)) + "\n";
    // Without a further newline the view becomes empty and ends the loop. Otherwise nl + 1 skips
    // the newline, so the next piece starts clean.
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
  }
  log::Capture cap;
  auto t = parseLayout(c.json, "screens/t.json");
  EXPECT_EQ(cap.text(), expected) << c.what;
  EXPECT_EQ(t == nullptr, c.nothing) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenFiles, ::testing::ValuesIn(kBroken));

TEST(LayoutLoader, BadJsonNamesTheLineAndColumn) {
  log::Capture cap;
  EXPECT_EQ(parseLayout("{\"objects\": [\n  {\"name\": \"A\",}\n]}", "screens/t.json"), nullptr);
  EXPECT_EQ(
      cap.text(),
      "screens/t.json: bad JSON: parse error at line 2, column 16: syntax error while parsing object key - "
      "unexpected '}'; expected string literal\n");
}

TEST(LayoutLoader, TheDocumentedExampleLoadsCleanly) {
  // The path is a macro that the build has to define. Loading the example from the document itself
  // makes this test fail when the two drift apart.
  std::ifstream in(BV_UI_FORMAT_DOC);
  ASSERT_TRUE(in) << BV_UI_FORMAT_DOC;
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t example = doc.find("## Example");
  ASSERT_NE(example, std::string::npos);
  // Searches from the heading on, so earlier code blocks are ignored. The opening fence with its
  // newline is 8 characters long, which puts begin on the first character of the JSON.
  const size_t begin = doc.find("```json\n", example) + 8;
  const size_t end = doc.find("```", begin);
  log::Capture cap;
  // The view points into doc, which stays alive for the rest of the test, so the example needs no
  // copy.
  auto t = parseLayout(std::string_view(doc).substr(begin, end - begin), "screens/win.json");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(cap.text(), "");
  EXPECT_NE(t->find("Panel/BtnNext/Label"), nullptr);
}

TEST(LayoutLoader, EveryTruncationOfAGoodFileIsOneCleanError) {
  const std::string good = kGood;
  // Steps of 7 keep the number of parses down. The bound leaves at least the closing brace off
  // each prefix, so none is valid JSON; n = 0 tries empty input.
  for (size_t n = 0; n + 1 < good.size(); n += 7) {
    // A new capture for each prefix, so the line count below belongs to one parse.
    log::Capture cap;
    auto t = parseLayout(std::string_view(good).substr(0, n), "screens/t.json");
    // ASSERT stops at the first prefix that fails and prints its length, where EXPECT would go on
    // and report each one.
    ASSERT_EQ(t, nullptr) << n;
    ASSERT_EQ(cap.lines(), 1) << n << ": " << cap.text();
    ASSERT_TRUE(cap.contains("screens/t.json: bad JSON: ")) << cap.text();
  }
}

}  // namespace
}  // namespace bv::ui
