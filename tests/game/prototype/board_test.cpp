// The prototype board's rules on the fixed clock: who is covered, the bar's slots and
// its first-arrival list, triples, the single undo, a full bar and the opening's dead
// half second.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/prototype/prototype_prefabs.h"
#include "tests/game/prototype/prototype_rig.h"

namespace brightvale::prototype::test {
namespace {

// Tile `lower` on floor 0 at the origin, `upper` on floor 1 at the given offset, each with
// two far companions so that both types come in triples.
LevelLayout CoverPair(bv::Vec2 offset) {
  return MakeLayout({{{0, 0}, {-300, -300}, {300, -300}}, {offset, {-300, 300}, {300, 300}}},
                    {1, 1, 1, 2, 2, 2});
}

const Tile* TileAt(const LevelController& board, size_t floor, bv::Vec2 at) {
  for (const auto& child : board.floors[floor]->children())
    if (auto* t = child->getComponent<Tile>(); t && std::abs(t->x - at.x) < 1 && std::abs(t->y - at.y) < 1)
      return t;
  return nullptr;
}

TEST(PrototypeBoard, ATileIsCoveredWithinSeventyFiveOnBothAxes) {
  struct Case {
    bv::Vec2 offset;
    bool covered;
  };
  const Case cases[] = {{{0, 0}, true},    {{75, 75}, true},  {{-75, -75}, true},
                        {{75, -75}, true}, {{76, 0}, false},  {{0, -76}, false},
                        {{75, 76}, false}, {{150, 0}, false}, {{-74.5f, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
    ProtoRig rig;
    rig.SetLevel(1, CoverPair(c.offset));
    rig.Load();
    rig.UntilPlayable();
    const Tile* lower = TileAt(*rig.Board(), 0, {0, 0});
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->isClickable, !c.covered);
    EXPECT_EQ(lower->shadow->activeSelf(), c.covered);
  }
}

TEST(PrototypeBoard, OnlyTheFloorDirectlyAboveCovers) {
  ProtoRig rig;
  // Floor 2 lies over the floor-0 tile at the origin; floor 1 has nothing near it.
  rig.SetLevel(1, MakeLayout({{{0, 0}, {-300, -300}, {300, -300}},
                              {{-300, 300}, {300, 300}, {0, 450}},
                              {{0, 0}, {-300, 0}, {300, 0}}},
                             {1, 1, 1, 2, 2, 2, 3, 3, 3}));
  rig.Load();
  rig.UntilPlayable();
  const Tile* under = TileAt(*rig.Board(), 0, {0, 0});
  ASSERT_NE(under, nullptr);
  EXPECT_TRUE(under->isClickable);
}

TEST(PrototypeBoard, TakingTheUpperTileUncoversTheOneBelow) {
  ProtoRig rig;
  rig.SetLevel(1, CoverPair({75, 75}));
  rig.Load();
  rig.UntilPlayable();
  const Tile* lower = TileAt(*rig.Board(), 0, {0, 0});
  ASSERT_FALSE(lower->isClickable);
  rig.TapTile(TileAt(*rig.Board(), 1, {75, 75}));
  rig.Frames(1);  // the move re-checks the board from its second frame
  EXPECT_TRUE(lower->isClickable);
}

TEST(PrototypeBoard, TapsDuringTheOpeningDoNothing) {
  ProtoRig rig;
  rig.SetLevel(1, MakeLayout({{{-150, 0}, {0, 0}, {150, 0}}}, {4, 4, 4}));
  rig.Load();
  // Floors slide for 0.2 s; the board decides who is tappable 0.5 s after the first frame.
  rig.Seconds(0.25);
  EXPECT_EQ(rig.Board()->floors[0]->transform().localPosition().x, 0);
  Tile* t = rig.Board()->TilesOnBoard().front();
  rig.TapTile(t);
  EXPECT_EQ(rig.Bar(), std::vector<int>(kBarSlots, 0));
  rig.Seconds(0.3);
  rig.TapTile(t);
  EXPECT_EQ(rig.Bar()[0], 4);
}

// Three tiles each of types 1..7 on one floor: everything is tappable at once.
LevelLayout SevenTypes() {
  std::vector<bv::Vec2> cells;
  std::vector<int> bag;
  for (int i = 0; i < 21; ++i)
    cells.push_back({-450.0f + 150.0f * static_cast<float>(i % 7), 150.0f * static_cast<float>(i / 7)});
  for (int type = 1; type <= 7; ++type) bag.insert(bag.end(), 3, type);
  return MakeLayout({cells}, bag);
}

TEST(PrototypeBoard, TheBarFillsLeftToRightAndListsTypesByFirstArrival) {
  struct Case {
    const char* name;
    std::vector<int> taps;
    std::vector<int> bar;  // after triples have vanished and the bar closed up
    std::vector<int> typeInBar;
  };
  const Case cases[] = {
      {"mixed", {3, 1, 3, 2}, {3, 1, 3, 2, 0, 0, 0}, {3, 1, 2}},
      {"a triple vanishes, the rest close up in order", {2, 5, 2, 6, 2}, {5, 6, 0, 0, 0, 0, 0}, {2, 5, 6}},
      {"a vanished type stays listed", {1, 1, 1, 4}, {4, 0, 0, 0, 0, 0, 0}, {1, 4}},
      {"the first three of a type go", {7, 7, 3, 7, 3}, {3, 3, 0, 0, 0, 0, 0}, {7, 3}},
      {"seven kinds fill the bar", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtoRig rig;
    rig.SetLevel(1, SevenTypes());
    rig.Load();
    rig.UntilPlayable();
    for (int type : c.taps) {
      rig.TapTile(rig.Tappable(type));
      rig.Frames(2);
    }
    rig.Seconds(0.35);
    EXPECT_EQ(rig.Bar(), c.bar);
    EXPECT_EQ(rig.Board()->TypeInBar, c.typeInBar);
    // Each tile sits on its slot once the close-up has played.
    rig.Seconds(0.6);
    for (int i = 0; i < kBarSlots; ++i) {
      if (const Tile* t = rig.Board()->tilesInBar[static_cast<size_t>(i)]) {
        EXPECT_FLOAT_EQ(t->transform().localPosition().x, kSlotStartX + kSlotSpacing * static_cast<float>(i));
      }
    }
  }
}

TEST(PrototypeBoard, AFullBarTakesNothingMoreButTheUndoStepRemains) {
  ProtoRig rig;
  rig.SetLevel(1, SevenTypes());
  rig.Load();
  rig.UntilPlayable();
  for (int type = 1; type <= 7; ++type) {
    rig.TapTile(rig.Tappable(type));
    rig.Frames(2);
  }
  const size_t onBoard = rig.Board()->TilesOnBoard().size();
  rig.TapTile(rig.Tappable(1));
  rig.Frames(2);
  EXPECT_EQ(rig.Board()->TilesOnBoard().size(), onBoard);
  rig.TapUndo();
  EXPECT_EQ(rig.Bar(), (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
}

TEST(PrototypeBoard, UndoTakesBackTheLastTileOnceToWhereItLay) {
  ProtoRig rig;
  rig.SetLevel(1, SevenTypes());
  rig.Load();
  rig.UntilPlayable();
  rig.TapTile(rig.Tappable(1));
  Tile* second = rig.Tappable(2);
  const bv::Vec3 home = second->transform().localPosition();
  bv::Object* floor = second->object().parent();
  rig.TapTile(second);
  rig.Seconds(0.6);

  rig.TapUndo();
  EXPECT_EQ(rig.Bar(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(second->object().parent(), floor);
  EXPECT_TRUE(second->isActive);
  rig.Seconds(1.1);
  EXPECT_FLOAT_EQ(second->transform().localPosition().x, home.x);
  EXPECT_FLOAT_EQ(second->transform().localPosition().y, home.y);
  EXPECT_TRUE(second->isClickable);

  // Only once, and not for the tile before it.
  rig.TapUndo();
  EXPECT_EQ(rig.Bar(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  // The undone tile plays again like any other.
  rig.TapTile(second);
  EXPECT_EQ(rig.Bar(), (std::vector<int>{1, 2, 0, 0, 0, 0, 0}));
}

TEST(PrototypeBoard, UndoRightAfterATripleDoesNothing) {
  ProtoRig rig;
  rig.SetLevel(1, SevenTypes());
  rig.Load();
  rig.UntilPlayable();
  for (int type : {5, 5, 2, 5}) {
    rig.TapTile(rig.Tappable(type));
    rig.Frames(2);
  }
  const size_t onBoard = rig.Board()->TilesOnBoard().size();
  rig.TapUndo();  // before the triple has even vanished
  rig.Seconds(0.4);
  EXPECT_EQ(rig.Bar(), (std::vector<int>{2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rig.Board()->TilesOnBoard().size(), onBoard);
}

}  // namespace
}  // namespace brightvale::prototype::test

namespace brightvale::prototype::test {
namespace {

TEST(PrototypeBoard, ALevelWhoseBagDoesNotFitIsStillPlayedToTheEnd) {
  struct Case {
    const char* name;
    int placeholders;
  };
  // A bag of three tiles of type 6 over fewer or more placeholders.
  const Case cases[] = {{"a placeholder too many", 4}, {"one too few", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtoRig rig;
    LevelLayout layout;
    layout.floors.push_back({});
    for (int i = 0; i < c.placeholders; ++i)
      layout.floors[0].tiles.push_back({-225.0f + 150.0f * static_cast<float>(i), 0});
    layout.bag.push_back({6, 3});
    rig.world.resources().add<bv::Object>("Level/Level1", BuildPrototypeLevel(rig.world, layout));
    rig.Load();
    rig.UntilPlayable();
    EXPECT_EQ(rig.Board()->TilesOnBoard().size(), static_cast<size_t>(std::min(3, c.placeholders)));
    rig.PlayToWin();
    rig.Seconds(1.1);
    // An empty board is a win even with an odd pair left in the bar: the player moves on.
    EXPECT_TRUE(rig.Manager()->winPopUp->activeSelf());
  }
}

}  // namespace
}  // namespace brightvale::prototype::test
