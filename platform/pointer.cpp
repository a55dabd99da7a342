/*
 * Maps a point of the window to one of the game's virtual keys, using the click map last given to
 * set_click_map. letterbox places the screen in the window, and key_at scales a point back to
 * screen pixels and tests the regions.
 */
#include "platform/pointer.h"

#include <cmath>

namespace pointer {
namespace {
ClickMap g_map;
}

Rect letterbox(int width, int height) {
  const int sw = g_map.width, sh = g_map.height;
  if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return {};
  // Whichever side is shorter for the screen's shape sets the scale; the other side gets the bars.
  Rect r;
  // Cross-multiplying in 64 bits compares the two aspect ratios without division. For a 1920x1080
  // window and a 640x480 screen, 921600 > 691200, so the height sets the scale: w=1440, x=240,
  // y=0.
  if (static_cast<long long>(width) * sh <= static_cast<long long>(height) * sw) {
    r.w = width;
    r.h = static_cast<int>(std::lround(static_cast<double>(width) * sh / sw));
  } else {
    r.h = height;
    r.w = static_cast<int>(std::lround(static_cast<double>(height) * sw / sh));
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

int key_at(const Rect& box, double x, double y) {
  if (box.w <= 0 || box.h <= 0) return 0;
  const double sx = (x - box.x) * g_map.width / box.w;
  const double sy = (y - box.y) * g_map.height / box.h;
  if (sx < 0 || sy < 0 || sx >= g_map.width || sy >= g_map.height) return 0;  // on a bar
  // Only the first count regions are tested, in order; the first that contains the point wins.
  for (int i = 0; i < g_map.count; ++i)
    if (g_map.regions[static_cast<std::size_t>(i)].box.contains(sx, sy))
      return g_map.regions[static_cast<std::size_t>(i)].vk;
  return 0;
}

void set_click_map(const ClickMap& map) { g_map = map; }
const ClickMap& click_map() { return g_map; }

}  // namespace pointer
