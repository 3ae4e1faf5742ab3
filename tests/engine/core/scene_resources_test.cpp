#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/core/recorder.h"

namespace bv::test {
namespace {

TEST(Scenes, LoadAtFrameEndKeepsSurvivorsAndBuildsTheNewScene) {
  Trace t;
  World w;
  w.scenes().add("Menu",
                 [&t](World& world) { world.createObject("MenuRoot").addComponent<Rec>(&t, "menu"); });
  w.scenes().add("Play",
                 [&t](World& world) { world.createObject("PlayRoot").addComponent<Rec>(&t, "play"); });
  ASSERT_TRUE(w.scenes().load("Menu"));  // outside a frame: at once
  Object& keeper = w.createObject("Keeper");
  keeper.addComponent<Rec>(&t, "keep");
  w.surviveLoads(keeper);
  w.frame(0.1);
  t.clear();

  Rec* menu = w.findComponent<Rec>();
  ASSERT_NE(menu, nullptr);
  menu->onUpdate = [](Rec& self) { self.world().scenes().load("Play"); };
  w.frame(0.1);
  EXPECT_EQ(w.scenes().active(), "Play");
  EXPECT_EQ(t, (Trace{"menu.Update", "keep.Update", "menu.LateUpdate", "keep.LateUpdate", "menu.OnDisable",
                      "menu.OnDestroy", "play.Awake", "play.OnEnable"}));
  ASSERT_EQ(w.roots().size(), 2u);
  EXPECT_EQ(w.find("Keeper"), &keeper);
  EXPECT_NE(w.find("PlayRoot"), nullptr);
}

TEST(Scenes, UnknownSceneIsLoggedAndChangesNothing) {
  World w;
  w.scenes().add("Menu", [](World& world) { world.createObject("M"); });
  w.scenes().load("Menu");
  log::Capture cap;
  EXPECT_FALSE(w.scenes().load("Nowhere"));
  EXPECT_TRUE(cap.contains("Scene not found: Nowhere"));
  EXPECT_EQ(w.scenes().active(), "Menu");
  EXPECT_EQ(w.roots().size(), 1u);
}

TEST(Resources, LoadsThroughLoaderCachesAndLogsMissingOnce) {
  Resources r;
  int calls = 0;
  r.registerLoader<std::string>([&](Resources&, const std::string& path) -> std::shared_ptr<std::string> {
    ++calls;
    if (path == "Text/hello") return std::make_shared<std::string>("hi");
    return nullptr;
  });
  EXPECT_EQ(*r.load<std::string>("Text/hello"), "hi");
  EXPECT_EQ(*r.load<std::string>("Text/hello"), "hi");
  EXPECT_EQ(calls, 1);

  log::Capture cap;
  EXPECT_EQ(r.load<std::string>("Text/missing"), nullptr);
  EXPECT_EQ(r.load<std::string>("Text/missing"), nullptr);
  EXPECT_EQ(cap.lines(), 1);
  EXPECT_TRUE(cap.contains("Resource not found: Text/missing"));
  EXPECT_EQ(r.load<int>("Text/hello"), nullptr) << "no loader for the type";
}

TEST(Resources, LocateSearchesRootsAndRefusesEscapes) {
  const auto dir = std::filesystem::temp_directory_path() / "bv_res_test";
  std::filesystem::create_directories(dir / "DM_Level");
  std::ofstream(dir / "DM_Level" / "Level3.tmj") << "{}";
  Resources r;
  r.addSearchRoot(dir / "missing-root");
  r.addSearchRoot(dir);
  auto hit = r.locate("DM_Level/Level3", {".json", ".tmj"});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->filename(), "Level3.tmj");
  EXPECT_FALSE(r.locate("DM_Level/Level4", {".tmj"}));
  EXPECT_FALSE(r.locate("../bv_res_test/DM_Level/Level3", {".tmj"}));
  EXPECT_FALSE(r.locate((dir / "DM_Level/Level3").string(), {".tmj"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bv::test
