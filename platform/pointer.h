// Clicks and taps as the game's keys: where the 640 x 480 picture lies in a window of any shape
// (4:3, scaled to fit and centred, black bars elsewhere), and which key a press at a point of the
// window stands for. No windowing system here: the desktop and the browser backends share it.
#pragma once
#include "platform/screen_regions.h"

namespace pointer {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The picture's place in a width x height window (or drawable); empty for an empty window.
Rect letterbox(int width, int height);

// The virtual key a press at (x, y) of the window means (0: none), the window showing the
// picture in box and the question picture laid out as layout.
int key_at(const Rect& box, double x, double y, regions::ChoiceLayout layout);

// The layout of the question picture now on screen, told by the frame driver after each frame.
void set_choice_layout(regions::ChoiceLayout layout);
regions::ChoiceLayout choice_layout();

}  // namespace pointer
