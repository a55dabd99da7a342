#include "render/click_map.h"

#include "gfx/screen.h"
#include "platform/win32.h"
#include "render/atlas.h"
#include "render/layout.h"

namespace click_map {
namespace {

// A finger's slack: the message line's region reaches this far above and below the line, and the
// arrows' regions, beside it, as far; the arrows swing outwards, so theirs reach from the line to
// the side panel's edges.
constexpr double kLineSlack = 5;
// The clock's region: the side panel's width but this margin on each side, and this slack above and
// below the digits.
constexpr double kClockMargin = 10, kClockSlack = 4;

double width(const RECT& r) { return r.right - r.left; }
double height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

pointer::Box ChoicePanelOnScreen(ChoiceLayout layout, int i) {
  const ChoicePanelBox b = ChoicePanel(layout, i);
  return {layout::kPicture.x + b.x * layout::kPictureScale, layout::kPicture.y + b.y * layout::kPictureScale,
          b.w * layout::kPictureScale, b.h * layout::kPictureScale};
}

pointer::ClickMap of_screen(ChoiceLayout layout) {
  pointer::ClickMap map;
  map.width = gfx::kBackWidth;
  map.height = gfx::kBackHeight;
  const auto add = [&map](pointer::Box box, int vk) { map.regions[static_cast<std::size_t>(map.count++)] = {box, vk}; };

  const double panel_left = layout::kSidePanel.x, panel_right = panel_left + width(atlas::kSidePanel);
  const double line_left = layout::kMessageLine.x, line_right = line_left + width(atlas::MessageLine(0));
  const double line_top = layout::kMessageLine.y - kLineSlack, line_h = height(atlas::MessageLine(0)) + 2 * kLineSlack;
  add({line_left, line_top, line_right - line_left, line_h}, VK_RETURN);
  add({panel_left, line_top, line_left - panel_left, line_h}, VK_LEFT);
  add({line_right, line_top, panel_right - line_right, line_h}, VK_RIGHT);
  add({panel_left + kClockMargin, layout::kClockY - kClockSlack, panel_right - panel_left - 2 * kClockMargin,
       height(atlas::Digit(0)) + 2 * kClockSlack},
      VK_SPACE);
  if (layout != ChoiceLayout::none)
    for (int i = 0; i < 4; ++i) add(ChoicePanelOnScreen(layout, i), kVkDigit1 + i);
  return map;
}

}  // namespace click_map
