/*
 * Builds small canvases through UiRig, runs frames and checks what the RecordingDevice was asked
 * to draw, or asks the canvas directly what lies under a point. Fills carry tag colours, so a draw
 * can be traced back to the object that made it. Canvas space has its origin at the centre with y
 * up, screen space its origin at the top left with y down, and canvasToScreen leads from one to
 * the other. Drawing and queued taps take effect in rig.frames, so those tests set up the tree
 * first, then run a frame, then look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "tests/engine/ui/ui_rig.h"

namespace bv::ui {
namespace {

using test::RecordingDevice;
using test::tag;
using test::UiRig;

// --- the scaler -------------------------------------------------------------------

struct ScalerCase {
  Vec2 screen;
  // Pixels per canvas unit: the smaller of width / 1080 and height / 1920, so that the whole
  // reference rect fits.
  float scale;
  Vec2 topLeft;  // screen position of the canvas's top-left corner
};

// For 1600 x 900 the ratios are 1.48 and 0.46875; the smaller wins, so the content is 506.25 px
// wide and each side bar 546.875 px. For 540 x 1200 they are 0.5 and 0.625, so 960 of the 1200 px
// are used and 120 stay free above and below.
const ScalerCase kScalerCases[] = {
    {{540, 960}, 0.5f, {0, 0}},
    {{1080, 1920}, 1.0f, {0, 0}},
    {{1600, 900}, 900.0f / 1920, {(1600 - 900 * 9.0f / 16) / 2, 0}},  // wide: bars left and right
    {{540, 1200}, 0.5f, {0, 120}},                                    // tall: bars above and below
};

class Scaler : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(Scaler, ReferenceRectFillsTheLetterboxedViewport) {
  const ScalerCase& c = GetParam();
  UiRig rig(c.screen);
  auto dev = rig.recordDrawing();
  Canvas& canvas = rig.makeCanvas();
  // 100 x 100 at 20 units from the top-left corner.
  Object& o = UiRig::rect(canvas.object(), "corner", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {100, 100});
  UiRig::fill(o, tag(1));
  rig.frames(1);

  EXPECT_FLOAT_EQ(canvas.scale(), c.scale);
  const Vec2 tl = canvas.canvasToScreen({-540, 960});
  const Vec2 br = canvas.canvasToScreen({540, -960});
  EXPECT_NEAR(tl.x, c.topLeft.x, 1e-3);
  EXPECT_NEAR(tl.y, c.topLeft.y, 1e-3);
  EXPECT_NEAR(br.x - tl.x, 1080 * c.scale, 1e-3);
  EXPECT_NEAR(br.y - tl.y, 1920 * c.scale, 1e-3);
  // Ten pixels right and down from the corner are 10 / scale units: at 0.5 the result is (-520,
  // 940), y falling because canvas y points up.
  const Vec2 back = canvas.screenToCanvas({tl.x + 10, tl.y + 10});
  EXPECT_NEAR(back.x, -540 + 10 / c.scale, 1e-2);
  EXPECT_NEAR(back.y, 960 - 10 / c.scale, 1e-2);

  // The drawn quad (top-left vertex first, then clockwise), snapped to whole pixels.
  ASSERT_TRUE(dev->drew(tag(1)));
  // The ASSERT above has established that a match exists, so the iterator can be dereferenced
  // without comparing it to end().
  const auto& d = *std::find_if(dev->draws.begin(), dev->draws.end(),
                                [](auto& draw) { return draw.vertices[0].color == tag(1); });
  // At scale 0.46875 the left edge is 546.875 + 9.375 = 556.25 and is drawn at 556.
  EXPECT_EQ(d.vertices[0].x, std::round(c.topLeft.x + 20 * c.scale));
  EXPECT_EQ(d.vertices[0].y, std::round(c.topLeft.y + 20 * c.scale));
  // Vertex 2 is diagonally opposite vertex 0: 20 units of margin plus 100 of size give 120.
  EXPECT_EQ(d.vertices[2].x, std::round(c.topLeft.x + 120 * c.scale));
  EXPECT_EQ(d.vertices[2].y, std::round(c.topLeft.y + 120 * c.scale));
}

INSTANTIATE_TEST_SUITE_P(Windows, Scaler, ::testing::ValuesIn(kScalerCases));

// --- drawing ----------------------------------------------------------------------

std::vector<int> tagsDrawn(const RecordingDevice& dev) {
  // A tag has green 0.25 and blue 0.5 and keeps its number in red as n / 64; other colours are
  // skipped. Adding 0.5 before the cast rounds to the nearest number, so 5 / 64 gives 5.5 and then
  // 5, even if the float is slightly off.
  std::vector<int> out;
  for (const Color& c : dev.colourSequence())
    if (c.g == 0.25f && c.b == 0.5f) out.push_back(static_cast<int>(c.r * 64 + 0.5f));
  return out;
}

TEST(CanvasDraw, DepthFirstWithLaterSiblingsOnTopAndCanvasesBySortOrder) {
  UiRig rig;
  auto dev = rig.recordDrawing();
  rig.world.system<RenderSystem>().setOcclusion(false);  // the opaque fills hide each other
  Canvas& front = rig.makeCanvas("front", 5);            // made first, drawn last
  UiRig::fill(UiRig::box(front.object(), "f", {0, 0}, {50, 50}), tag(9));
  Canvas& main = rig.makeCanvas("main", 0);
  UiRig::fill(UiRig::box(main.object(), "bg", {0, 0}, {1000, 1000}), tag(1));
  Object& panel = UiRig::box(main.object(), "panel", {0, 0}, {500, 500});
  UiRig::fill(panel, tag(2));
  UiRig::fill(UiRig::box(panel, "x", {0, 0}, {100, 100}), tag(3));
  Object& y = UiRig::box(panel, "y", {0, 0}, {100, 100});
  UiRig::fill(y, tag(4));
  UiRig::fill(UiRig::box(y, "yChild", {0, 0}, {10, 10}), tag(5));
  UiRig::fill(UiRig::box(main.object(), "top", {0, 0}, {100, 100}), tag(6));
  Canvas& back = rig.makeCanvas("back", -1);
  UiRig::fill(UiRig::box(back.object(), "b", {0, 0}, {50, 50}), tag(8));

  rig.frames(1);
  // Sort order puts back (-1) before main (0) before front (5). Within main a parent comes before
  // its children and a whole subtree before the next sibling, hence 4, 5 and only then 6.
  EXPECT_EQ(tagsDrawn(*dev), (std::vector<int>{8, 1, 2, 3, 4, 5, 6, 9}));

  // Reordering siblings and canvases changes the next frame.
  y.setAsFirstSibling();
  // Now below back's -1, so front is drawn first. In the panel, y goes ahead of x and takes its
  // child along: 4, 5, 3.
  front.setSortOrder(-2);
  rig.frames(1);
  EXPECT_EQ(tagsDrawn(*dev), (std::vector<int>{9, 8, 1, 2, 4, 5, 3, 6}));
}

TEST(CanvasDraw, InactiveObjectsDisabledGraphicsAndZeroAlphaDrawNothing) {
  UiRig rig;
  auto dev = rig.recordDrawing();
  Canvas& canvas = rig.makeCanvas();
  Object& hidden = UiRig::box(canvas.object(), "hidden", {0, 0}, {100, 100});
  UiRig::fill(hidden, tag(1));
  UiRig::fill(UiRig::box(hidden, "under", {0, 0}, {10, 10}), tag(2));
  // Only the parent is switched off; tag 2 must vanish with it although its own object was never
  // touched.
  hidden.setActive(false);
  UiRig::fill(UiRig::box(canvas.object(), "off", {0, 0}, {100, 100}), tag(3)).setEnabled(false);
  UiRig::box(canvas.object(), "clear", {0, 0}, {100, 100}).addComponent<CanvasGroup>().setAlpha(0);
  // The chain above ends in the group's setter, so the object is looked up by name to give it a
  // fill.
  UiRig::fill(*canvas.object().find("clear"), tag(4));
  UiRig::fill(UiRig::box(canvas.object(), "shown", {0, 0}, {100, 100}), tag(5));
  rig.frames(1);
  EXPECT_EQ(tagsDrawn(*dev), (std::vector<int>{5}));
}

TEST(CanvasDraw, GroupAlphaMultipliesDownTheTreeUnlessAGroupIgnoresItsParents) {
  UiRig rig;
  auto dev = rig.recordDrawing();
  Canvas& canvas = rig.makeCanvas();
  Object& outer = UiRig::box(canvas.object(), "outer", {0, 0}, {500, 500});
  outer.addComponent<CanvasGroup>().setAlpha(0.5f);
  Object& mid = UiRig::box(outer, "mid", {0, 0}, {400, 400});
  mid.addComponent<CanvasGroup>().setAlpha(0.5f);
  UiRig::fill(mid, {1, 0, 0, 0.8f});
  Object& fresh = UiRig::box(mid, "fresh", {0, 0}, {100, 100});
  auto& g = fresh.addComponent<CanvasGroup>();
  g.setAlpha(0.9f);
  // Cuts the chain here: outer and mid no longer count, but this group's own 0.9 still does.
  g.setIgnoreParentGroups(true);
  UiRig::fill(fresh, {0, 1, 0, 1});
  rig.frames(1);
  // Both groups apply, mid's own included: 0.5 * 0.5 = 0.25, times the fill's 0.8 gives 0.2.
  EXPECT_TRUE(dev->drew({1, 0, 0, 0.8f * 0.25f}));
  EXPECT_TRUE(dev->drew({0, 1, 0, 0.9f}));
}

TEST(CanvasDraw, MasksClipTheirSubtreeToTheirScreenRect) {
  UiRig rig;
  auto dev = rig.recordDrawing();
  Canvas& canvas = rig.makeCanvas();
  // 400 x 200 units at the centre: at scale 0.5 that is 200 x 100 px around (270, 480).
  Object& view = UiRig::box(canvas.object(), "view", {0, 0}, {400, 200});
  view.addComponent<RectMask>();
  UiRig::fill(view, tag(1));
  // Spans y -100 to 700 while the mask ends at 100, so the clip must come from the mask and not
  // from the fill's size.
  UiRig::fill(UiRig::box(view, "inside", {0, 300}, {100, 800}), tag(2));
  // A nested mask intersects with the outer one.
  Object& inner = UiRig::box(view, "inner", {200, 0}, {200, 100});
  inner.addComponent<RectMask>();
  UiRig::fill(UiRig::box(inner, "deep", {0, 0}, {1000, 1000}), tag(3));
  UiRig::fill(UiRig::box(canvas.object(), "outside", {0, 0}, {100, 100}), tag(4));
  rig.frames(1);

  // An empty optional counts as a mismatch, so a missing draw or clip fails the check instead of
  // being dereferenced.
  auto same = [](std::optional<ClipRect> c, ClipRect e) {
    return c && c->x == e.x && c->y == e.y && c->w == e.w && c->h == e.h;
  };
  EXPECT_TRUE(same(dev->clipOf(tag(2)), {170, 430, 200, 100}));
  // The inner mask is 100 x 50 px around (370, 480): x 320 to 420, y 455 to 505. The outer one
  // ends at x = 370, which leaves 50 x 50.
  EXPECT_TRUE(same(dev->clipOf(tag(3)), {320, 455, 50, 50}));
  // Outside any mask: the content viewport only.
  EXPECT_TRUE(same(dev->clipOf(tag(4)), {0, 0, 540, 960}));
}

// --- hit testing ------------------------------------------------------------------

struct HitFixture : ::testing::Test {
  // Must stay declared before canvas, which is made from it: members are initialised in
  // declaration order.
  UiRig rig;
  Canvas& canvas = rig.makeCanvas();
  // Canvas units to screen for the 540 x 960 window.
  Vec2 at(Vec2 canvasPoint) { return canvas.canvasToScreen(canvasPoint); }
  ui::Image& image(Object& parent, const char* name, Vec2 pos, Vec2 size) {
    return UiRig::fill(UiRig::box(parent, name, pos, size), Color::white());
  }
  // A miss becomes the word none, so hits and misses compare as plain strings. The tests that use
  // this run no frame; they change the tree and ask again at once.
  std::string hitName(Vec2 canvasPoint) {
    Graphic* g = canvas.raycastGraphic(at(canvasPoint));
    return g ? g->object().name() : "none";
  }
};

TEST_F(HitFixture, TopmostTargetInReverseDrawOrder) {
  image(canvas.object(), "back", {0, 0}, {600, 600});
  Object& panel = UiRig::box(canvas.object(), "panel", {0, 0}, {400, 400});
  UiRig::fill(panel, Color::white());
  image(panel, "a", {-50, 0}, {200, 200});
  image(panel, "b", {50, 0}, {200, 200});  // later sibling: on top where they overlap
  image(canvas.object(), "deco", {0, 0}, {50, 50}).setRaycastTarget(false);

  // a covers x -150 to 50 and b -50 to 150, so both contain 0 and the later sibling wins. deco
  // lies over both but is not a target.
  EXPECT_EQ(hitName({0, 0}), "b") << "decoration lets the pointer through";
  EXPECT_EQ(hitName({-120, 0}), "a");
  // Above a and b, which end at y = 100, but inside the panel, which ends at 200.
  EXPECT_EQ(hitName({0, 180}), "panel");
  EXPECT_EQ(hitName({250, 250}), "back");
  EXPECT_EQ(hitName({400, 400}), "none");
}

TEST_F(HitFixture, CanvasGroupsThatDoNotBlockLetPointersThrough) {
  image(canvas.object(), "back", {0, 0}, {600, 600});
  Object& ghost = UiRig::box(canvas.object(), "ghost", {0, 0}, {400, 400});
  ghost.addComponent<CanvasGroup>().setBlocksRaycasts(false);
  image(ghost, "ghostImage", {0, 0}, {400, 400});
  Object& solid = UiRig::box(ghost, "solid", {100, 0}, {100, 100});
  auto& g = solid.addComponent<CanvasGroup>();
  // Freed from ghost's setting, this group blocks again, so the image inside it can be hit.
  g.setIgnoreParentGroups(true);
  image(solid, "solidImage", {0, 0}, {100, 100});

  EXPECT_EQ(hitName({-100, 0}), "back");
  EXPECT_EQ(hitName({100, 0}), "solidImage");
  // ghost's setting reaches solid again, so the same point now falls through both images to back.
  g.setIgnoreParentGroups(false);
  EXPECT_EQ(hitName({100, 0}), "back");
}

TEST_F(HitFixture, MaskedContentMissesOutsideTheMask) {
  image(canvas.object(), "back", {0, 0}, {1000, 1000});
  Object& view = UiRig::box(canvas.object(), "view", {0, 0}, {400, 200});
  view.addComponent<RectMask>();
  // Reaches y = 400 while the mask ends at 100, so (0, 300) is on the image but outside the view.
  image(view, "tall", {0, 0}, {100, 800});
  EXPECT_EQ(hitName({0, 50}), "tall");
  EXPECT_EQ(hitName({0, 300}), "back") << "the part scrolled out of view";
}

TEST_F(HitFixture, RotatedAndScaledTargetsAreHitOnTheirShape) {
  Object& o = UiRig::box(canvas.object(), "bar", {0, 0}, {400, 40});
  UiRig::fill(o, Color::white());
  o.transform().setLocalRotation(90);
  // Turned by 90 degrees, the bar covers x -20 to 20 and y -200 to 200. A test against its
  // unrotated box would get both of these points wrong.
  EXPECT_EQ(hitName({0, 150}), "bar");
  EXPECT_EQ(hitName({150, 0}), "none");
  // The scale acts along the bar's own x axis, which now stands upright, so its half length drops
  // from 200 to 100: 150 misses and 90 still hits.
  o.transform().setLocalScale({0.5f, 1, 1});
  EXPECT_EQ(hitName({0, 150}), "none");
  EXPECT_EQ(hitName({0, 90}), "bar");
}

// A tap goes to the nearest handler at or above the hit; a target without one swallows it.
TEST(CanvasRouting, PointersBubbleToHandlersAndDimmersSwallowThem) {
  UiRig rig;
  // The higher sort order puts the popup over the hud, so it is asked first for every tap.
  Canvas& canvas = rig.makeCanvas("popup", 10);
  Canvas& under = rig.makeCanvas("hud", 0);
  int clicks = 0, hudClicks = 0;
  Object& btn = UiRig::box(canvas.object(), "btn", {0, -300}, {300, 120});
  UiRig::fill(btn, Color::white());
  btn.addComponent<Button>().onClick.add([&] { ++clicks; });
  UiRig::fill(UiRig::box(btn, "label", {0, 0}, {200, 60}), Color::black());

  Object& hudBtn = UiRig::box(under.object(), "hudBtn", {0, 300}, {300, 120});
  UiRig::fill(hudBtn, Color::white());
  hudBtn.addComponent<Button>().onClick.add([&] { ++hudClicks; });

  rig.input.tap(canvas.canvasToScreen({0, -300}));  // on the label: bubbles to the button
  rig.input.tap(canvas.canvasToScreen({0, 300}));   // nothing of the popup there: the hud gets it
  rig.frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(hudClicks, 1);

  // A full-screen dimmer behind the popup's button takes every other tap.
  Object& dim = UiRig::rect(canvas.object(), "dim", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Anchors at opposite corners with a zero size stretch it over the whole canvas. It has a
  // graphic but no handler, which is what makes it swallow taps.
  UiRig::fill(dim, {0, 0, 0, 0.5f});
  // Drawn first, so hit last within the popup; its canvas as a whole still lies above the hud.
  dim.setAsFirstSibling();
  rig.input.tap(canvas.canvasToScreen({0, 300}));
  rig.input.tap(canvas.canvasToScreen({0, -300}));
  rig.frames(1);
  EXPECT_EQ(hudClicks, 1) << "blocked by the dimmer";
  EXPECT_EQ(clicks, 2) << "the popup's own button is above the dimmer";
}

// A stretched 9-slice panel hides what is under the part of it that is opaque: from its
// picture's opaque inset on, when that inset lies within the border slices.
TEST(CanvasDraw, AStretchedPanelHidesWhatIsUnderItsOpaqueCentre) {
  struct Case {
    const char* name;
    float opaqueInset;  // texels from each edge of the 40-texel picture, borders 10
    bool underDrawn;
  };
  for (const Case& c :
       {Case{"opaque from 6 texels in", 6, false}, Case{"from 12: the centre is not", 12, true}}) {
    SCOPED_TRACE(c.name);
    UiRig rig;
    auto dev = rig.recordDrawing();
    Canvas& canvas = rig.makeCanvas();
    // Drawn first and well inside the panel's 400 x 300, so it lies beneath the stretched centre
    // and not under a border slice.
    UiRig::fill(UiRig::box(canvas.object(), "under", {0, 0}, {100, 100}), tag(1));
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = 5;
    sprite->pixelSize = {40, 40};
    for (float& b : sprite->border) b = 10;
    sprite->hasOpaque = true;
    // The inset as a fraction of the picture: 6 / 40 = 0.15 is within the border's 10 / 40 = 0.25,
    // so the centre slice is opaque throughout. 12 / 40 = 0.3 reaches past it, so the outer 2
    // texels of the centre are not covered by the opaque area and nothing may be hidden.
    const float f = c.opaqueInset / 40;
    sprite->opaque = {f, f, f, f};
    Image& panel = UiRig::fill(UiRig::box(canvas.object(), "panel", {0, 0}, {400, 300}), tag(2));
    panel.setSprite(sprite);
    panel.setType(ImageType::Sliced);
    rig.frames(1);
    // Occlusion stays on here, unlike in the draw order test, because it is the thing being
    // checked.
    EXPECT_EQ(dev->drew(tag(1)), c.underDrawn);
    EXPECT_TRUE(dev->drew(tag(2)));
  }
}

}  // namespace
}  // namespace bv::ui
