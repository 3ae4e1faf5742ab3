#include "engine/ui/recycling_grid.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace bv::ui {

RecyclingGrid::RecyclingGrid(const RecyclingGrid& o)
    : Behaviour(o),
      count_(o.count_),
      columns_(o.columns_),
      cellSize_(o.cellSize_),
      spacing_(o.spacing_),
      padding_(o.padding_),
      template_(o.template_),
      templatePath_(o.templatePath_),
      bind_(o.bind_) {}

ScrollRect* RecyclingGrid::scroll() const { return getComponent<ScrollRect>(); }

void RecyclingGrid::setItemCount(int n) {
  count_ = std::max(0, n);
  if (object().world() && isActiveAndEnabled()) layout(true);
}
void RecyclingGrid::setColumns(int n) { columns_ = std::max(1, n); }
void RecyclingGrid::setCellSize(Vec2 s) { cellSize_ = {std::max(1.0f, s.x), std::max(1.0f, s.y)}; }
void RecyclingGrid::setSpacing(Vec2 s) { spacing_ = s; }
void RecyclingGrid::setPadding(Padding p) { padding_ = p; }
void RecyclingGrid::setCellTemplate(std::shared_ptr<const Object> cell) { template_ = std::move(cell); }

void RecyclingGrid::Awake() {
  if (!template_ && !templatePath_.empty()) template_ = world().resources().load<Object>(templatePath_);
}

float RecyclingGrid::contentHeight() const {
  const int rows = (count_ + columns_ - 1) / columns_;
  if (rows == 0) return padding_.top + padding_.bottom;
  return padding_.top + padding_.bottom + rows * cellSize_.y + (rows - 1) * spacing_.y;
}

Rect RecyclingGrid::cellRect(int index) const {
  const ScrollRect* sr = scroll();
  const RectTransform* content = sr ? sr->content() : nullptr;
  const Rect c = content ? content->rect() : Rect{};
  const int col = index % columns_, row = index / columns_;
  const float gridW = columns_ * cellSize_.x + (columns_ - 1) * spacing_.x;
  const float avail = c.width - padding_.left - padding_.right;
  const float x0 = c.xMin() + padding_.left + std::max(0.0f, (avail - gridW) * 0.5f);
  const float left = x0 + col * (cellSize_.x + spacing_.x);
  const float top = c.yMax() - padding_.top - row * (cellSize_.y + spacing_.y);
  return {left, top - cellSize_.y, cellSize_.x, cellSize_.y};
}

void RecyclingGrid::place(Object& cell, int index) const {
  auto* rt = cell.getComponent<RectTransform>();
  if (!rt) rt = &cell.addComponent<RectTransform>();
  const ScrollRect* sr = scroll();
  const RectTransform* content = sr ? sr->content() : nullptr;
  if (!content) return;
  // Anchored at the content's top-left corner, so the position is relative to it.
  const Rect c = content->rect();
  const Rect r = cellRect(index);
  const Vec2 pv = rt->pivot();
  const Vec2 pos{r.xMin() + pv.x * r.width - c.xMin(), r.yMin() + pv.y * r.height - c.yMax()};
  rt->set({0, 1}, {0, 1}, pv, pos, cellSize_);
}

void RecyclingGrid::bind(Object& cell, int index) {
  if (!bind_) return;
  try {
    bind_(cell, index);
  } catch (const std::exception& e) {
    log::error("RecyclingGrid on '", object().name(), "': bind of item ", index, " threw: ", e.what());
  } catch (...) {
    log::error("RecyclingGrid on '", object().name(), "': bind of item ", index, " threw");
  }
}

Object* RecyclingGrid::makeCell() {
  ScrollRect* sr = scroll();
  RectTransform* content = sr ? sr->content() : nullptr;
  if (!content || !template_) return nullptr;
  Object* o = world().instantiate(*template_, &content->object());
  if (o) ++created_;
  return o;
}

void RecyclingGrid::layout(bool rebindAll) {
  ScrollRect* sr = scroll();
  RectTransform* content = sr ? sr->content() : nullptr;
  RectTransform* vp = sr ? sr->viewport() : nullptr;
  if (!content || !vp) return;
  if (!template_) {
    if (count_ > 0 && !reportedMissing_) {
      reportedMissing_ = true;
      log::error("RecyclingGrid on '", object().name(), "' has no cell template",
                 templatePath_.empty() ? std::string{} : " ('" + templatePath_ + "' did not load)");
    }
    return;
  }

  const float h = contentHeight();
  if (std::abs(content->size().y - h) > 0.01f) content->setSizeWithCurrentAnchors(Axis::Vertical, h);

  // The view's vertical extent measured down from the content's top.
  Vec2 vc[4];
  vp->worldCorners(vc);
  const Affine toContent = content->transform().worldToLocal();
  float viewTop = -1e30f, viewBottom = 1e30f;
  for (const Vec2& p : vc) {
    const float y = toContent.apply(Vec3(p, 0)).y;
    viewTop = std::max(viewTop, y);
    viewBottom = std::min(viewBottom, y);
  }
  const float contentTop = content->rect().yMax();
  const float pitch = cellSize_.y + spacing_.y;
  const int rows = (count_ + columns_ - 1) / columns_;
  int first = 0, last = -1;
  if (rows > 0) {
    // Row k spans [k * pitch, k * pitch + cellHeight] below the padding. The first row
    // seen is the first whose bottom is below the view's top edge, floor((fromTop -
    // cellHeight) / pitch) + 1; the last is the last whose top is above the view's bottom
    // edge, ceil(toBottom / pitch) - 1. One margin row on each side cancels the +-1.
    const float fromTop = contentTop - viewTop - padding_.top;
    const float toBottom = contentTop - viewBottom - padding_.top;
    first = static_cast<int>(std::floor((fromTop - cellSize_.y) / pitch));
    last = static_cast<int>(std::ceil(toBottom / pitch));
    first = std::clamp(first, 0, rows - 1);
    last = std::clamp(last, 0, rows - 1);
  }
  const int i0 = first * columns_;
  const int i1 = rows > 0 ? std::min(count_ - 1, (last + 1) * columns_ - 1) : -1;

  std::erase_if(live_, [](const Cell& c) { return !c.alive(); });
  std::erase_if(parked_, [](const Cell& c) { return !c.alive(); });
  for (size_t i = 0; i < live_.size();) {
    if (live_[i].index < i0 || live_[i].index > i1) {
      parked_.push_back(live_[i]);
      live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }

  for (int idx = i0; idx <= i1; ++idx) {
    auto it = std::find_if(live_.begin(), live_.end(), [idx](const Cell& c) { return c.index == idx; });
    if (it != live_.end()) {
      place(*it->object, idx);
      if (rebindAll) bind(*it->object, idx);
      continue;
    }
    Cell cell{nullptr, {}, idx};
    if (!parked_.empty()) {
      cell = parked_.back();
      parked_.pop_back();
      cell.index = idx;
    } else if (Object* o = makeCell()) {
      cell = {o, o->lifeToken(), idx};
    } else {
      break;
    }
    place(*cell.object, idx);
    cell.object->setActive(true);
    live_.push_back(cell);
    bind(*cell.object, idx);
  }
  for (Cell& c : parked_) {
    c.index = -1;
    c.object->setActive(false);
  }
}

void RecyclingGrid::jumpTo(int index) {
  ScrollRect* sr = scroll();
  RectTransform* content = sr ? sr->content() : nullptr;
  if (!content || count_ == 0) return;
  index = std::clamp(index, 0, count_ - 1);
  const float h = contentHeight();
  if (std::abs(content->size().y - h) > 0.01f) content->setSizeWithCurrentAnchors(Axis::Vertical, h);
  const int row = index / columns_;
  const Rect c = content->rect();
  sr->scrollToContentPoint({c.xMin(), c.yMax() - row * (cellSize_.y + spacing_.y)});
  layout(false);
}

void RecyclingGrid::refresh() { layout(true); }

Object* RecyclingGrid::cellFor(int index) const {
  for (const Cell& c : live_)
    if (c.index == index && c.alive()) return c.object;
  return nullptr;
}

std::vector<int> RecyclingGrid::liveIndices() const {
  std::vector<int> out;
  for (const Cell& c : live_)
    if (c.alive()) out.push_back(c.index);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace bv::ui
