// Clicks and taps as the game's keys: where the game's screen lies in a window of any shape (its
// shape kept, scaled to fit and centred, black bars elsewhere), and which key a press at a point of
// the window stands for, read from the click map the app shell hands down after every frame
// (render/click_map.h builds it from the game's layout). No windowing system here: the desktop and
// the browser backends share it.
#pragma once
#include <array>

namespace pointer {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A region of the screen, in screen pixels.
struct Box {
  double x, y, w, h;
  constexpr bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct KeyRegion {
  Box box;
  int vk;  // the key a press in the box means
};

// The screen's size and what a press means on it: the first region that holds the point.
struct ClickMap {
  int width = 0, height = 0;
  std::array<KeyRegion, 8> regions{};
  int count = 0;
};

// The screen's place in a width x height window (or drawable); empty for an empty window, or
// before any click map was handed down.
Rect letterbox(int width, int height);

// The virtual key a press at (x, y) of the window means (0: none), the window showing the screen
// in box.
int key_at(const Rect& box, double x, double y);

// The map of the screen now shown, handed down by the app shell after every frame.
void set_click_map(const ClickMap& map);
const ClickMap& click_map();

}  // namespace pointer
