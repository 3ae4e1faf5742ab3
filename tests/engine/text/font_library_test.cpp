#include "engine/render/text/font_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/render/text/font_paths.h"
#include "engine/render/text/text_mesh.h"
#include "text_test_util.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

TEST(FontLibrary, OpensEachNameAndSizeOnceFromTheBundledFolderFirst) {
  FontLibrary fonts;
  Font* a = fonts.get("Quicksand-Bold", 40);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(fonts.get("Quicksand-Bold", 40), a);
  EXPECT_NE(fonts.get("Quicksand-Bold", 41), a);
  EXPECT_EQ(fonts.openCount(), 2u);
  EXPECT_EQ(fonts.locate("Quicksand-Bold")->parent_path(), fs::path(kBundledFontDir));

  Font* comfortaa = fonts.get("Comfortaa-Bold", 40);
  ASSERT_NE(comfortaa, nullptr);
  EXPECT_EQ(comfortaa->name(), "Comfortaa-Bold");
  EXPECT_NE(comfortaa->id(), a->id());

  for (Font* f : {a, comfortaa}) {
    const FontMetrics& m = f->metrics();
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    EXPECT_EQ(m.ascent + m.descent, m.height);
    EXPECT_GE(m.lineHeight, m.height);
  }
  EXPECT_GT(fonts.get("Quicksand-Bold", 80)->metrics().ascent, a->metrics().ascent);
}

TEST(FontLibrary, KernsPairsTheFontKernsAndLeavesOthersAlone) {
  FontLibrary fonts;
  Font& f = *fonts.get("Quicksand-Bold", 40);
  EXPECT_LT(f.kerning('A', 'V'), 0);
  EXPECT_LT(f.kerning('T', 'o'), 0);
  EXPECT_EQ(f.kerning('H', 'H'), 0);
  EXPECT_EQ(f.kerning('n', 'n'), 0);
  EXPECT_EQ(f.kerning('A', '\n'), 0);
}

struct Fallback : ::testing::Test {
  fs::path dir = fs::path(BV_TEXT_SAMPLE_DIR) / "broken_fonts";
  void SetUp() override {
    fs::create_directories(dir);
    std::ofstream(dir / "Broken.ttf") << "this is not a font";
  }
  FontSearch search() {
    FontSearch s = FontSearch::standard();
    s.folders.insert(s.folders.begin(), dir);
    return s;
  }
};

TEST_F(Fallback, AMissingOrBrokenFontBecomesTheDefaultWithOneLineNamingIt) {
  struct Case {
    const char* name;
    const char* says;
  };
  const Case cases[] = {{"NoSuchFont", "not found"},
                        {"Broken", "failed to load"},
                        {"../../etc/passwd", "is not a font name"},
                        {"", "is not a font name"}};
  FontLibrary fonts(search());
  for (const Case& c : cases) {
    log::Capture cap;
    for (int size : {30, 31, 30}) {
      Font* f = fonts.get(c.name, size);
      ASSERT_NE(f, nullptr) << c.name;
      EXPECT_EQ(f->name(), "Quicksand-Bold");
      EXPECT_EQ(f->pixelSize(), size);
    }
    EXPECT_EQ(cap.lines(), 1) << cap.text();
    EXPECT_TRUE(cap.contains(std::string("'") + c.name + "' " + c.says)) << cap.text();
    EXPECT_TRUE(cap.contains("using Quicksand-Bold")) << cap.text();
  }
}

TEST(FontLibrary, WithNoUsableFontTextDrawsNothingAndSaysSoOnce) {
  log::Capture cap;
  auto device = std::make_shared<test::MemoryDevice>();
  TextContext text(device, FontSearch{{"/nonexistent/fonts"}, {}, "Quicksand-Bold"});
  EXPECT_EQ(text.fonts().get("Quicksand-Bold", 40), nullptr);
  EXPECT_EQ(text.fonts().get("Comfortaa-Bold", 20), nullptr);

  TextStyle style;
  style.outline.width = 2;
  style.shadow.offset = {2, 2};
  style.bestFit = {true, 10, 40};
  TextMesh mesh;
  EXPECT_TRUE(mesh.update(text.layout(), "Hello", style, {200, 50}));
  EXPECT_TRUE(mesh.result().fill.empty());
  EXPECT_EQ(mesh.result().font, nullptr);
  DrawList list;
  mesh.emit(list, {}, {0, 0}, 1);
  EXPECT_EQ(list.itemCount(), 0u);
  EXPECT_EQ(text.layout().measure("Hello", style), Vec2(0, 0));
  EXPECT_EQ(device->creates, 0);

  EXPECT_EQ(cap.lines(), 2) << cap.text();  // the replaced Comfortaa, and the default once
  EXPECT_TRUE(cap.contains("Default font 'Quicksand-Bold' not found: text draws nothing")) << cap.text();
  EXPECT_TRUE(cap.contains("'Comfortaa-Bold' not found")) << cap.text();
}

}  // namespace
}  // namespace bv
