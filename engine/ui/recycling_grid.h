#pragma once
// A long list or grid (the level map's 1000 entries) on a scroll view: only the cells
// in view, plus one row above and below, exist as objects; rows that scroll out are
// handed to rows that scroll in and bound again.
//
// Sits on the ScrollRect's object and fills its content, which it sizes for the item
// count (content anchored at the top of the viewport, pivot at its top, as a vertical
// list is). Cells are copies of a template object, placed by index row-major: `columns`
// per row, cellSize apart plus spacing, inside the padding, the column block centred in
// the content's width. A cell keeps its template's pivot; its anchors go top-left.
//
// The bind callback (cell, index) runs whenever a cell takes a new index, and for every
// live cell on refresh() or a new item count. Layout runs in LateUpdate, after the
// scroll view moved the content, and at once on jumpTo / setItemCount.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace bv::ui {

class ScrollRect;

class RecyclingGrid : public Behaviour<RecyclingGrid> {
 public:
  using Bind = std::function<void(Object& cell, int index)>;
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };

  RecyclingGrid() = default;
  // Settings only: the copy makes its own cells.
  RecyclingGrid(const RecyclingGrid& o);

  int itemCount() const { return count_; }
  void setItemCount(int n);
  int columns() const { return columns_; }
  void setColumns(int n);
  Vec2 cellSize() const { return cellSize_; }
  void setCellSize(Vec2 s);
  Vec2 spacing() const { return spacing_; }
  void setSpacing(Vec2 s);
  const Padding& padding() const { return padding_; }
  void setPadding(Padding p);

  void setCellTemplate(std::shared_ptr<const Object> cell);
  // A screen template by resource path ("screens/level_cell"), loaded on wake.
  void setCellTemplatePath(std::string path) { templatePath_ = std::move(path); }
  const std::string& cellTemplatePath() const { return templatePath_; }
  void setBind(Bind bind) { bind_ = std::move(bind); }

  // Scrolls so the index's row is at the top of the view (within the scroll range).
  void jumpTo(int index);
  // Binds every live cell again (the data behind them changed).
  void refresh();

  // The live cell showing `index`, or nullptr when it is out of view.
  Object* cellFor(int index) const;
  // Indices of the live cells, ascending.
  std::vector<int> liveIndices() const;
  int liveCellCount() const { return static_cast<int>(live_.size()); }
  // Cells made so far (live plus parked): stays at one screenful plus the margin rows.
  int createdCellCount() const { return created_; }
  float contentHeight() const;
  // The cell's rect in the content's space.
  Rect cellRect(int index) const;

 protected:
  void Awake() override;
  void LateUpdate() override { layout(false); }

 private:
  struct Cell {
    Object* object;
    std::weak_ptr<const void> token;
    int index;
    bool alive() const { return !token.expired(); }
  };
  ScrollRect* scroll() const;
  void layout(bool rebindAll);
  void place(Object& cell, int index) const;
  void bind(Object& cell, int index);
  Object* makeCell();

  int count_ = 0;
  int columns_ = 1;
  Vec2 cellSize_{200, 200};
  Vec2 spacing_{0, 0};
  Padding padding_{};
  std::shared_ptr<const Object> template_;
  std::string templatePath_;
  Bind bind_;

  std::vector<Cell> live_;
  std::vector<Cell> parked_;
  int created_ = 0;
  bool reportedMissing_ = false;
};

}  // namespace bv::ui
