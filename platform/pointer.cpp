#include "platform/pointer.h"

#include <cmath>

namespace pointer {
namespace {
regions::ChoiceLayout g_layout = regions::ChoiceLayout::none;
}

Rect letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Whichever side is shorter for 4:3 sets the scale; the other side gets the bars.
  Rect r;
  if (static_cast<long long>(width) * regions::kScreenHeight <=
      static_cast<long long>(height) * regions::kScreenWidth) {
    r.w = width;
    r.h = static_cast<int>(std::lround(static_cast<double>(width) * regions::kScreenHeight / regions::kScreenWidth));
  } else {
    r.h = height;
    r.w = static_cast<int>(std::lround(static_cast<double>(height) * regions::kScreenWidth / regions::kScreenHeight));
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

int key_at(const Rect& box, double x, double y, regions::ChoiceLayout layout) {
  if (box.w <= 0 || box.h <= 0) return 0;
  const double sx = (x - box.x) * regions::kScreenWidth / box.w;
  const double sy = (y - box.y) * regions::kScreenHeight / box.h;
  if (sx < 0 || sy < 0 || sx >= regions::kScreenWidth || sy >= regions::kScreenHeight) return 0;  // on a bar
  for (const auto& r : regions::kSideRegions)
    if (r.box.contains(sx, sy)) return r.vk;
  if (layout != regions::ChoiceLayout::none)
    for (int i = 0; i < 4; ++i)
      if (regions::ChoicePanelOnScreen(layout, i).contains(sx, sy)) return regions::kVkDigit1 + i;
  return 0;
}

void set_choice_layout(regions::ChoiceLayout layout) { g_layout = layout; }
regions::ChoiceLayout choice_layout() { return g_layout; }

}  // namespace pointer
