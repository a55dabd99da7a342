// Where the things a player can click or tap lie on the 640 x 480 screen, in one table: the four
// numbered choice panels inside the question picture (the asset generator draws them from it), the
// title menu's message line and its arrows, and the clock. Each region stands for one of the game's
// own keys.
#pragma once
#include <array>
#include <cstdint>

namespace regions {

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// The question picture: one 128-texel cell of a picture atlas, magnified at the top-left.
constexpr double kPictureX = 0, kPictureY = 0;
constexpr float kPictureScale = 3.8f;

struct Box {
  double x, y, w, h;
  constexpr bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// How a question's four choices are laid out in its picture.
enum class ChoiceLayout : std::uint8_t {
  none,       // no question picture on screen
  written,    // a scene above four written choices in two rows of strips
  pictures,   // four numbered pictures filling the picture two by two
  under_flag  // four numbered pictures two by two under a flag to find
};

// The top of the picture panels: below the header, or below the flag to find.
constexpr double kPanelsTop = 23, kPanelsTopUnderFlag = 51;

// Choice i (0-3, numbered i + 1) in texels of the picture's cell: two columns, two rows.
constexpr Box ChoicePanel(ChoiceLayout layout, int i) {
  if (layout == ChoiceLayout::written) return {2 + (i % 2) * 62.0, 93 + (i / 2) * 17.0, 60.5, 15.5};
  const double top = layout == ChoiceLayout::under_flag ? kPanelsTopUnderFlag : kPanelsTop;
  const double w = 60.5, h = (126 - top - 2) / 2;
  return {2 + (i % 2) * (w + 2), top + (i / 2) * (h + 2), w, h};
}

// The same panel on the screen.
constexpr Box ChoicePanelOnScreen(ChoiceLayout layout, int i) {
  const Box b = ChoicePanel(layout, i);
  return {kPictureX + b.x * kPictureScale, kPictureY + b.y * kPictureScale, b.w * kPictureScale, b.h * kPictureScale};
}

// The side panel's regions in screen pixels, each with the virtual key it presses. The message
// line (71 x 25 at 539, 284) runs the menu line; the arrows swing up to 5 pixels outwards beside
// it, so their regions reach from the panel's edges to the line; the clock's five places start
// at 526, 88 and are 28 tall.
struct KeyRegion {
  Box box;
  int vk;
};
constexpr int kVkReturn = 13, kVkSpace = 32, kVkLeft = 37, kVkRight = 39, kVkDigit1 = 49;
constexpr std::array<KeyRegion, 4> kSideRegions{{
    {{539, 279, 71, 35}, kVkReturn},
    {{510, 279, 29, 35}, kVkLeft},
    {{610, 279, 30, 35}, kVkRight},
    {{520, 84, 110, 36}, kVkSpace},
}};

}  // namespace regions
