// Mokurin, the little wooden sprite of the game: the side panel's character and the icon.
#pragma once
#include <cairo.h>

namespace assetgen {

constexpr int kCharaW = 109, kCharaH = 139;

// Draws Mokurin in a kCharaW x kCharaH box at the current origin. eyes: 0 open, 1 half shut,
// 2 nearly shut, 3 shut (the blink runs 0, 1, 2, 3, 2, 1). cheer raises the arms.
void draw_character(cairo_t* cr, int eyes, bool cheer = false);

}  // namespace assetgen
