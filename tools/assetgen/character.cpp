/*
 * Draws the game's wooden character onto a Cairo context, in fixed texel coordinates around a
 * centre x of 54.5. The parts go in order: shadow and feet, arms, trunk, sprout, head, face; each
 * later part covers the earlier ones where they overlap. eyes picks one of the eye states and
 * cheer raises the arms. Most parts fill their shape and then outline it with the shared ink
 * colour.
 */
#include "tools/assetgen/character.h"

#include <cmath>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/icons.h"

namespace assetgen {
namespace {

constexpr std::uint32_t kBark = 0x9C6B43, kBarkDark = 0x7A5030, kFace = 0xF6DBAA, kRing = 0xE2BD86;
constexpr std::uint32_t kLeaf = 0x6CC04A, kLeafDark = 0x4E9A36;

// The stroke consumes the current path.
void ink_stroke(cairo_t* cr, double w) {
  rgb(cr, kInk);
  cairo_set_line_width(cr, w);
  cairo_stroke(cr);
}

// The same line is stroked twice, wide in ink and then narrower in bark, leaving an ink border of
// (7.5 - 4.5) / 2 = 1.5 on each side. The leaf sits at the outer end, turned by leaf_angle.
void arm(cairo_t* cr, double x0, double y0, double x1, double y1, double leaf_angle) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 7.5);
  cairo_stroke(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  rgb(cr, kBark);
  cairo_set_line_width(cr, 4.5);
  cairo_stroke(cr);
  leaf_path(cr, x1, y1, 13, 5, leaf_angle);
  rgb(cr, kLeaf);
  cairo_fill_preserve(cr);
  ink_stroke(cr, 1.5);
}

// State 0 is open with a large highlight, 1 is half shut with a small one, 2 is nearly shut with
// none, and 3 or more draws a closed curve.
void eye(cairo_t* cr, double x, double y, int state) {
  if (state >= 3) {
    // Going backwards from 0.9π to 0.1π passes π/2, which is below the centre in Cairo's y-down
    // space, so the curve sags downward.
    cairo_arc_negative(cr, x, y - 1, 4.5, M_PI * 0.9, M_PI * 0.1);
    ink_stroke(cr, 2.2);
    return;
  }
  const double ry[3] = {6.2, 3.6, 1.6};
  // The scale applies only while the path is built. After restore the path keeps its squashed
  // shape, but the later line widths are not scaled.
  cairo_save(cr);
  // Narrower eyes are moved down: state 1 by (6.2 - 3.6) * 0.6 = 1.56.
  cairo_translate(cr, x, y + (6.2 - ry[state]) * 0.6);
  cairo_scale(cr, 1.0, ry[state] / 4.4);
  cairo_arc(cr, 0, 0, 4.4, 0, 2 * M_PI);
  cairo_restore(cr);
  rgb(cr, 0x2A1C14);
  cairo_fill(cr);
  if (state < 2) {
    cairo_arc(cr, x - 1.4, y - (state ? 0.0 : 2.4), state ? 1.1 : 1.7, 0, 2 * M_PI);
    rgb(cr, 0xFFFFFF);
    cairo_fill(cr);
  }
  if (state > 0) {  // the lid
    // The lid runs along the top of the squashed ellipse, its centre minus ry plus 0.2.
    cairo_move_to(cr, x - 5.2, y + (6.2 - ry[state]) * 0.6 - ry[state] + 0.2);
    cairo_line_to(cr, x + 5.2, y + (6.2 - ry[state]) * 0.6 - ry[state] + 0.2);
    ink_stroke(cr, 1.6);
  }
}

// The shadow on the ground and the feet.
void ground_and_feet(cairo_t* cr, double cx) {
  cairo_save(cr);
  cairo_translate(cr, cx, 133);
  cairo_scale(cr, 1.0, 0.16);
  // A circle of radius 32 flattened to 0.16 leaves a vertical radius of about 5.1, filled
  // translucent.
  cairo_arc(cr, 0, 0, 32, 0, 2 * M_PI);
  cairo_restore(cr);
  rgb(cr, 0x2A1C14, 0.22);
  cairo_fill(cr);
  // Feet.
  for (double fx : {cx - 12, cx + 12}) {
    cairo_save(cr);
    cairo_translate(cr, fx, 129);
    cairo_scale(cr, 1.0, 0.55);
    cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
    cairo_restore(cr);
    rgb(cr, kBarkDark);
    cairo_fill_preserve(cr);
    ink_stroke(cr, 2);
  }
}

// Arms: little branches with a leaf each, raised to cheer.
void arms(cairo_t* cr, double cx, bool cheer) {
  if (cheer) {
    // Cheering puts the hands at y 84, well above the shoulders at 103.
    arm(cr, cx - 15, 103, cx - 33, 84, -2.2);
    arm(cr, cx + 15, 103, cx + 33, 84, -0.9);
  } else {
    arm(cr, cx - 15, 106, cx - 32, 101, -2.7);
    arm(cr, cx + 15, 106, cx + 32, 98, -0.5);
  }
}

// Trunk body with a lighter belly and bark lines.
void trunk(cairo_t* cr, double cx) {
  // The trunk spans y 90 to 129; the head, drawn later, reaches down to 95 and covers its top.
  rounded_rect(cr, cx - 18, 90, 36, 39, 11);
  rgb(cr, kBark);
  cairo_fill_preserve(cr);
  ink_stroke(cr, 2.4);
  cairo_save(cr);
  cairo_translate(cr, cx, 112);
  cairo_scale(cr, 1.0, 1.25);
  cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
  cairo_restore(cr);
  rgb(cr, 0xC9995F);
  cairo_fill(cr);
  for (double bx : {cx - 13, cx + 13}) {
    cairo_move_to(cr, bx, 100);
    cairo_curve_to(cr, bx + 1.5, 107, bx - 1.5, 114, bx, 121);
    rgb(cr, kBarkDark);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
  }
}

// Sprout on the head.
void sprout(cairo_t* cr, double cx) {
  cairo_move_to(cr, cx, 26);
  cairo_curve_to(cr, cx - 1, 18, cx + 2, 13, cx + 1, 9);
  ink_stroke(cr, 4.2);
  cairo_move_to(cr, cx, 26);
  cairo_curve_to(cr, cx - 1, 18, cx + 2, 13, cx + 1, 9);
  rgb(cr, kLeafDark);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
  // Two leaves grow from near the top of the stem at different angles; the lighter second one is
  // drawn over the first.
  leaf_path(cr, cx + 1, 11, 22, 8.5, -2.75);
  rgb(cr, kLeaf);
  cairo_fill_preserve(cr);
  ink_stroke(cr, 1.8);
  leaf_path(cr, cx + 1, 11, 19, 7.5, -0.45);
  rgb(cr, 0x86D160);
  cairo_fill_preserve(cr);
  ink_stroke(cr, 1.8);
}

// Head: a round slice of wood with its year rings.
void head(cairo_t* cr, double cx) {
  // The head is drawn after the sprout, so it covers the stem's base at y 26, inside the head's
  // top at 21.
  cairo_arc(cr, cx, 58, 37, 0, 2 * M_PI);
  rgb(cr, kFace);
  cairo_fill_preserve(cr);
  ink_stroke(cr, 2.6);
  cairo_arc(cr, cx, 58, 31.5, 0, 2 * M_PI);
  rgb(cr, kRing, 0.9);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  cairo_arc(cr, cx + 1, 59, 27, M_PI * 1.1, M_PI * 1.6);
  cairo_stroke(cr);
  cairo_arc(cr, cx - 1, 57, 27, M_PI * 0.05, M_PI * 0.45);
  cairo_stroke(cr);
}

// Face.
void face(cairo_t* cr, double cx, int eyes) {
  for (double ex : {cx - 13, cx + 13}) {
    cairo_save(cr);
    // Each cheek sits 7 further out than its eye and lower, at y 70.
    cairo_translate(cr, ex + (ex < cx ? -7 : 7), 70);
    cairo_scale(cr, 1.0, 0.6);
    cairo_arc(cr, 0, 0, 6, 0, 2 * M_PI);
    cairo_restore(cr);
    rgb(cr, 0xF28C7D, 0.55);
    cairo_fill(cr);
    eye(cr, ex, 60, eyes);
  }
  cairo_move_to(cr, cx - 6, 70);
  cairo_curve_to(cr, cx - 4, 77, cx + 4, 77, cx + 6, 70);
  cairo_close_path(cr);
  rgb(cr, 0xC8504A);
  cairo_fill_preserve(cr);
  ink_stroke(cr, 1.6);
}

}  // namespace

void draw_character(cairo_t* cr, int eyes, bool cheer) {
  const double cx = 54.5;
  // save and restore return the caller's source colour and line width, which every part changes.
  cairo_save(cr);
  ground_and_feet(cr, cx);
  arms(cr, cx, cheer);
  trunk(cr, cx);
  sprout(cr, cx);
  head(cr, cx);
  face(cr, cx, eyes);
  cairo_restore(cr);
}

}  // namespace assetgen
