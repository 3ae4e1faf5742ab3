#include "engine/ui/recycling_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui/ui_rig.h"

namespace bv::ui {
namespace {

using test::UiRig;

// What the bind callback wrote into a cell.
class Bound : public Behaviour<Bound> {
 public:
  Bound() = default;
  Bound(const Bound&) = default;
  int index = -1;
};

constexpr int kCount = 1000, kColumns = 3;
constexpr float kCell = 180, kGap = 10, kPadTop = 20, kView = 800;

// 1000 levels, three per row, in a 600 x 800 view.
struct GridFixture : ::testing::Test {
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  Object& view = UiRig::box(canvas.object(), "levels", {0, 0}, {600, kView});
  ScrollRect& scroll = view.addComponent<ScrollRect>();
  Object& content = UiRig::rect(view, "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  std::shared_ptr<Object> cellTemplate = std::make_shared<Object>("cell");
  RecyclingGrid* grid = nullptr;
  std::map<int, int> bindCount;
  int tapped = -1;

  void SetUp() override {
    UiRig::fill(view, {0.1f, 0.1f, 0.1f, 1});
    scroll.setContent(content.getComponent<RectTransform>());
    cellTemplate->addComponent<RectTransform>();
    cellTemplate->addComponent<ui::Image>();
    cellTemplate->addComponent<Button>();
    cellTemplate->addComponent<Bound>();
    grid = &view.addComponent<RecyclingGrid>();
    grid->setColumns(kColumns);
    grid->setCellSize({kCell, kCell});
    grid->setSpacing({kGap, kGap});
    grid->setPadding({0, 0, kPadTop, 0});
    grid->setCellTemplate(cellTemplate);
    grid->setBind([this](Object& cell, int index) {
      cell.getComponent<Bound>()->index = index;
      ++bindCount[index];
      auto& b = *cell.getComponent<Button>();
      b.onClick.clear();
      b.onClick.add([this, index] { tapped = index; });
    });
    grid->setItemCount(kCount);
    rig.frames(1);
  }

  float scrollY() const { return scroll.content()->anchoredPosition().y; }

  // Rows that intersect the view, one more on each side, as item indices.
  std::vector<int> expectedLive() const {
    const float y = scrollY();
    const int rows = (kCount + kColumns - 1) / kColumns;
    int first = rows, last = -1;
    for (int r = 0; r < rows; ++r) {
      const float top = kPadTop + r * (kCell + kGap), bottom = top + kCell;
      if (top < y + kView && bottom > y) {
        first = std::min(first, r);
        last = std::max(last, r);
      }
    }
    first = std::max(0, first - 1);
    last = std::min(rows - 1, last + 1);
    std::vector<int> out;
    for (int i = first * kColumns; i <= std::min(kCount - 1, (last + 1) * kColumns - 1); ++i)
      out.push_back(i);
    return out;
  }

  void expectCellsMatchTheirIndices() {
    for (int idx : grid->liveIndices()) {
      Object* cell = grid->cellFor(idx);
      ASSERT_NE(cell, nullptr);
      ASSERT_TRUE(cell->activeInHierarchy());
      ASSERT_EQ(cell->getComponent<Bound>()->index, idx);
      // Placed where its index says, in the content's space.
      const Rect want = grid->cellRect(idx);
      const Vec3 p = cell->transform().localPosition();
      ASSERT_NEAR(p.x, want.center().x, 1e-2) << idx;
      ASSERT_NEAR(p.y, want.center().y, 1e-2) << idx;
    }
  }
};

TEST_F(GridFixture, ContentIsSizedForTheCount) {
  const int rows = (kCount + kColumns - 1) / kColumns;
  EXPECT_FLOAT_EQ(content.getComponent<RectTransform>()->size().y,
                  kPadTop + rows * kCell + (rows - 1) * kGap);
  EXPECT_EQ(grid->liveIndices(), expectedLive());
  // The column block is centred in the 600 wide content.
  EXPECT_FLOAT_EQ(grid->cellRect(0).xMin(), -300 + (600 - (3 * kCell + 2 * kGap)) / 2);
}

TEST_F(GridFixture, OnlyVisibleRowsLiveWhileScrollingTopToBottom) {
  size_t most = 0;
  for (int step = 0; step <= 400; ++step) {
    scroll.setVerticalNormalizedPosition(1.0f - step / 400.0f);
    rig.frames(1);
    ASSERT_EQ(grid->liveIndices(), expectedLive()) << "at y " << scrollY();
    expectCellsMatchTheirIndices();
    most = std::max(most, grid->liveIndices().size());
  }
  EXPECT_EQ(grid->liveIndices().back(), kCount - 1);
  // Recycling: never more cells than the most that were ever needed at once: the rows an
  // 800 tall view can touch (four whole ones and two cut ones) and the two margin rows.
  EXPECT_EQ(static_cast<size_t>(grid->createdCellCount()), most);
  const int touchable = static_cast<int>(std::ceil(kView / (kCell + kGap))) + 1;
  EXPECT_EQ(most, static_cast<size_t>((touchable + 2) * kColumns));
  EXPECT_EQ(static_cast<size_t>(content.childCount()), most) << "parked cells are reused, not piled up";
  // Every item was shown on the way down, and bound once per visit only.
  EXPECT_EQ(bindCount.size(), static_cast<size_t>(kCount));
  for (auto& [idx, n] : bindCount) ASSERT_EQ(n, 1) << idx;
}

TEST_F(GridFixture, JumpToIndexShowsItsRowAtTheTopAndTapsReachTheRightItem) {
  grid->jumpTo(500);
  const int row = 500 / kColumns;
  EXPECT_NEAR(scrollY(), row * (kCell + kGap), 0.05f);
  EXPECT_EQ(grid->liveIndices(), expectedLive());
  ASSERT_NE(grid->cellFor(500), nullptr);
  expectCellsMatchTheirIndices();
  // Its top sits one padding below the view's top edge (canvas y 400).
  const Rect b = grid->cellFor(500)->getComponent<RectTransform>()->worldBounds();
  EXPECT_NEAR(b.yMax(), 400 - kPadTop, 1e-2);

  rig.input.tap(canvas.canvasToScreen(b.center()));
  rig.frames(1);
  EXPECT_EQ(tapped, 500);

  grid->jumpTo(kCount + 50);  // past the end: the last screenful
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4);
  ASSERT_NE(grid->cellFor(kCount - 1), nullptr);
}

TEST_F(GridFixture, ShrinkingTheCountParksTheSurplusCells) {
  grid->setItemCount(4);
  rig.frames(1);
  EXPECT_EQ(grid->liveIndices(), (std::vector<int>{0, 1, 2, 3}));
  int active = 0;
  for (auto& c : content.children()) active += c->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 4);
  EXPECT_FLOAT_EQ(content.getComponent<RectTransform>()->size().y, kPadTop + 2 * kCell + kGap);
}

}  // namespace
}  // namespace bv::ui
