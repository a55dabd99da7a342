// Clicks and taps without any windowing system: the picture's place in windows of every shape, and
// the regions of the click map the shell hands down pressing the game's keys.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/choice_layouts.h"
#include "platform/pointer.h"
#include "render/atlas.h"
#include "render/click_map.h"
#include "render/layout.h"

namespace {
constexpr int kEnter = 13, kSpace = 32, kLeft = 37, kRight = 39, k1 = '1', k2 = '2', k3 = '3', k4 = '4';

struct Shape {
  int w, h;
  pointer::Rect box;  // where the picture must be
};
const Shape kShapes[] = {
    {640, 480, {0, 0, 640, 480}},        // as made
    {1280, 960, {0, 0, 1280, 960}},      // twice
    {1920, 1080, {240, 0, 1440, 1080}},  // 16:9 full screen: bars left and right
    {800, 1000, {0, 200, 800, 600}},     // a tall window: bars above and below
    {320, 240, {0, 0, 320, 240}},        // the smallest window
    {2560, 1080, {560, 0, 1440, 1080}},  // 21:9
    {1366, 768, {171, 0, 1024, 768}},    // an odd width: centred to the pixel
};

// The key a press means with the app shell's map of a screen showing a question laid out as layout.
int key_at(const pointer::Rect& box, double x, double y, ChoiceLayout layout) {
  pointer::set_click_map(click_map::of_screen(layout));
  return pointer::key_at(box, x, y);
}

// A screen point of the 640 x 480 picture, in a window's coordinates.
void to_window(const pointer::Rect& b, double sx, double sy, double* x, double* y) {
  *x = b.x + sx * b.w / 640.0;
  *y = b.y + sy * b.h / 480.0;
}
}  // namespace

TEST(Letterbox, KeepsFourToThreeCentredInEveryShape) {
  pointer::set_click_map({});
  EXPECT_EQ(pointer::letterbox(640, 480).w, 0) << "no screen before the shell hands down its map";
  pointer::set_click_map(click_map::of_screen(ChoiceLayout::none));
  for (const Shape& s : kShapes) {
    const pointer::Rect r = pointer::letterbox(s.w, s.h);
    EXPECT_EQ(r.x, s.box.x) << s.w << "x" << s.h;
    EXPECT_EQ(r.y, s.box.y) << s.w << "x" << s.h;
    EXPECT_EQ(r.w, s.box.w) << s.w << "x" << s.h;
    EXPECT_EQ(r.h, s.box.h) << s.w << "x" << s.h;
  }
  const pointer::Rect none = pointer::letterbox(0, 480);
  EXPECT_EQ(none.w, 0);
  EXPECT_EQ(key_at(none, 10, 10, ChoiceLayout::written), 0);
}

// Every region, hit near its middle and near its corners, in every window shape; the bars and the
// picture outside the regions press nothing.
TEST(PointerKeys, EachRegionPressesItsKeyThroughEveryLetterbox) {
  struct Case {
    const char* what;
    ChoiceLayout layout;
    double sx, sy;  // a point of the 640 x 480 picture
    int vk;
  };
  // Panel middles on screen: written strips at texel rows 93-108.5 / 110-125.5, picture panels
  // at 23-73.5 / 75.5-126 (or 51-87.5 / 89.5-126 under a flag); columns 2-62.5 / 64.5-125.
  const auto mid = [](ChoiceLayout l, int i, double* x, double* y) {
    const pointer::Box b = click_map::ChoicePanelOnScreen(l, i);
    *x = b.x + b.w / 2;
    *y = b.y + b.h / 2;
  };
  std::vector<Case> cases = {
      {"message line", ChoiceLayout::none, 574, 296, kEnter},
      {"message line's left end", ChoiceLayout::none, 540, 285, kEnter},
      {"left arrow", ChoiceLayout::none, 520, 296, kLeft},
      {"right arrow", ChoiceLayout::none, 628, 296, kRight},
      {"clock", ChoiceLayout::none, 570, 100, kSpace},
      {"clock during a question", ChoiceLayout::written, 610, 110, kSpace},
      {"character", ChoiceLayout::none, 570, 400, 0},
      {"question number", ChoiceLayout::none, 590, 30, 0},
      {"picture on the title", ChoiceLayout::none, 240, 400, 0},
      {"written question's scene", ChoiceLayout::written, 240, 200, 0},
      {"gap between two strips", ChoiceLayout::written, 63.5 * 3.8, 100 * 3.8, 0},
      {"picture panels' header", ChoiceLayout::pictures, 240, 40, 0},
      {"flag to find", ChoiceLayout::under_flag, 240, 140, 0},
  };
  for (ChoiceLayout l : {ChoiceLayout::written, ChoiceLayout::pictures, ChoiceLayout::under_flag})
    for (int i = 0; i < 4; ++i) {
      Case c{"choice panel", l, 0, 0, k1 + i};
      mid(l, i, &c.sx, &c.sy);
      cases.push_back(c);
    }
  // The same spot means what the picture on screen shows there: 1 in a written question's top
  // strip, 3 in a picture question's lower panel.
  cases.push_back({"written strip 1", ChoiceLayout::written, 100, 380, k1});
  cases.push_back({"picture panel 3", ChoiceLayout::pictures, 100, 380, k3});
  cases.push_back({"picture panel 4 by its corner", ChoiceLayout::pictures, 124 * 3.8, 125 * 3.8, k4});
  cases.push_back({"strip 2 by its corner", ChoiceLayout::written, 65 * 3.8, 94 * 3.8, k2});
  for (const Shape& s : kShapes) {
    pointer::set_click_map(click_map::of_screen(ChoiceLayout::none));
    const pointer::Rect b = pointer::letterbox(s.w, s.h);
    for (const Case& c : cases) {
      double x = 0, y = 0;
      to_window(b, c.sx, c.sy, &x, &y);
      EXPECT_EQ(key_at(b, x, y, c.layout), c.vk) << c.what << " in " << s.w << "x" << s.h;
    }
    // The bars, where there are any, are no part of the picture.
    if (b.x > 0) {
      EXPECT_EQ(key_at(b, b.x - 1, b.y + b.h / 2, ChoiceLayout::pictures), 0) << s.w << "x" << s.h;
      EXPECT_EQ(key_at(b, b.x + b.w + 1, b.y + b.h * 0.6, ChoiceLayout::none), 0) << s.w << "x" << s.h;
    }
    if (b.y > 0) {
      EXPECT_EQ(key_at(b, b.x + 100, b.y - 1, ChoiceLayout::pictures), 0) << s.w << "x" << s.h;
    }
  }
}

// The regions lie over what the render pass draws there: the message line, both arrows all along
// their swing, and the clock's five places.
TEST(PointerKeys, RegionsCoverWhatTheGameDraws) {
  const auto covered = [](const pointer::Box& region, int x0, int y0, int x1, int y1) {
    return region.contains(x0, y0) && region.contains(x1 - 1, y1 - 1);
  };
  const pointer::ClickMap map = click_map::of_screen(ChoiceLayout::none);
  ASSERT_EQ(map.count, 4);
  EXPECT_EQ(map.width, 640);
  EXPECT_EQ(map.height, 480);
  const auto& side = map.regions;
  const auto size = [](const RECT& r) { return std::pair{r.right - r.left, r.bottom - r.top}; };
  auto [lw, lh] = size(atlas::MessageLine(0));
  EXPECT_TRUE(covered(side[0].box, layout::kMessageLine.x, layout::kMessageLine.y, layout::kMessageLine.x + lw,
                      layout::kMessageLine.y + lh));
  auto [aw, ah] = size(atlas::kLeftArrow);
  for (int swing = 0; swing <= 5; ++swing) {
    EXPECT_TRUE(covered(side[1].box, layout::kLeftArrowX - swing, layout::kArrowY, layout::kLeftArrowX - swing + aw,
                        layout::kArrowY + ah))
        << swing;
    EXPECT_TRUE(covered(side[2].box, layout::kRightArrowX + swing, layout::kArrowY, layout::kRightArrowX + swing + aw,
                        layout::kArrowY + ah))
        << swing;
  }
  auto [dw, dh] = size(atlas::Digit(0));
  for (int x : layout::kClockX)
    EXPECT_TRUE(covered(side[3].box, x, layout::kClockY, x + dw, layout::kClockY + dh)) << x;
  // Panels stay inside the picture's shown 127 x 128 cell and do not overlap.
  for (ChoiceLayout l : {ChoiceLayout::written, ChoiceLayout::pictures, ChoiceLayout::under_flag})
    for (int i = 0; i < 4; ++i) {
      const ChoicePanelBox b = ChoicePanel(l, i);
      EXPECT_GE(b.x, 0);
      EXPECT_LE(b.x + b.w, 127);
      EXPECT_LE(b.y + b.h, 128);
      for (int j = 0; j < i; ++j) {
        const ChoicePanelBox o = ChoicePanel(l, j);
        EXPECT_FALSE(b.x < o.x + o.w && o.x < b.x + b.w && b.y < o.y + o.h && o.y < b.y + b.h) << i << " " << j;
      }
    }
  EXPECT_EQ(ChoiceLayoutOf(0), ChoiceLayout::none);
  EXPECT_EQ(ChoiceLayoutOf(94), ChoiceLayout::none);
}
