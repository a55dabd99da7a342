/*
 * Draws the bank's pictures with cairo: a name looks up one of twelve item drawers, while pencils,
 * ribbons and striped flags are drawn from their own parameters. Shape helpers only add paths, and
 * fill_and_ink then fills a path in a colour and strokes the same path in kInk. draw_item and
 * draw_flag wrap their drawing in cairo_save and cairo_restore, so the caller's source, line width
 * and path state come back unchanged. flag_stripes gives the rectangles draw_flag fills, in
 * texels, as Fill values of the kind check_no_seams reads.
 */
#include "tools/assetgen/icons.h"

#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "tools/assetgen/bank.h"
#include "tools/assetgen/canvas.h"

namespace assetgen {
namespace {

// cairo_fill_preserve keeps the path so the ink outline is stroked on exactly the filled shape.
// The stroke then clears the path, so the next shape starts empty.
void fill_and_ink(cairo_t* cr, std::uint32_t fill, double line) {
  rgb(cr, fill);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

// A small white dot, three-quarters opaque, laid over an item that is already filled.
void shine(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  rgb(cr, 0xFFFFFF, 0.75);
  cairo_fill(cr);
}

// 0 stands for "no colour asked", so a caller cannot get 0x000000 through it; any other value
// replaces the natural colour.
std::uint32_t pick(std::uint32_t colour, std::uint32_t natural) { return colour ? colour : natural; }

}  // namespace

// Ten points alternate between outer radius ro and inner radius ri, 36 degrees apart, starting
// straight up and turned by turn radians. A new sub-path keeps the star from joining any path
// already open.
void star_path(cairo_t* cr, double cx, double cy, double ro, double ri, double turn) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + turn + i * M_PI / 5;
    const double r = (i % 2) ? ri : ro;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// s is the heart's full size. The point sits 0.85 of a half-size below cy and the notch between
// the lobes 0.45 above it, and each side is one mirrored Bezier curve.
void heart_path(cairo_t* cr, double cx, double cy, double s) {
  const double h = s / 2;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + h * 0.85);
  cairo_curve_to(cr, cx - h * 1.25, cy + h * 0.05, cx - h * 0.95, cy - h * 1.05, cx, cy - h * 0.45);
  cairo_curve_to(cr, cx + h * 0.95, cy - h * 1.05, cx + h * 1.25, cy + h * 0.05, cx, cy + h * 0.85);
  cairo_close_path(cr);
}

// P turns leaf coordinates (u along the midrib, v across it) by angle a around (x, y). The leaf
// runs from (x, y) to a tip len away, with one curve on each side that is widest near a third of
// the way.
void leaf_path(cairo_t* cr, double x, double y, double len, double wid, double a) {
  const double c = std::cos(a), s = std::sin(a);
  auto P = [&](double u, double v) { return std::pair<double, double>{x + u * c - v * s, y + u * s + v * c}; };
  auto [x1, y1] = P(len, 0);
  auto [ax, ay] = P(len * 0.3, wid);
  auto [bx, by] = P(len * 0.75, wid * 0.8);
  auto [dx, dy] = P(len * 0.75, -wid * 0.8);
  auto [ex, ey] = P(len * 0.3, -wid);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, ax, ay, bx, by, x1, y1);
  cairo_curve_to(cr, dx, dy, ex, ey, x, y);
  cairo_close_path(cr);
}

void draw_polygon(cairo_t* cr, int n, double cx, double cy, double r, std::uint32_t colour) {
  cairo_new_path(cr);
  for (int i = 0; i < n; ++i) {
    // An odd n puts a vertex at the top, while an even n turns by half a step so an edge lies flat
    // on top; for n = 6 the vertices fall at -60, 0, 60 and so on in degrees.
    const double a = -M_PI / 2 + (n % 2 ? 0 : M_PI / n) + 2 * M_PI * i / n;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  // Line and dot sizes follow r with floors: r = 18 gives a 1-texel line, and since 18 / 14 < 1.6
  // the dots get radius 1.6.
  fill_and_ink(cr, colour, std::max(1.0, r / 18));
  for (int i = 0; i < n; ++i) {
    const double a = -M_PI / 2 + (n % 2 ? 0 : M_PI / n) + 2 * M_PI * i / n;
    // The fill and stroke above emptied the path, and each fill here empties it again, so every
    // corner dot is a separate circle with no joining line.
    cairo_arc(cr, cx + r * std::cos(a), cy + r * std::sin(a), std::max(1.6, r / 14), 0, 2 * M_PI);
    rgb(cr, kInk);
    cairo_fill(cr);
  }
}

namespace {

// Each item in a size x size box centred at (cx, cy); colour 0 keeps its own colour.
void star_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  // The star is set 0.06 of r below cy, and its inner radius is 0.48 of the outer.
  star_path(cr, cx, cy + r * 0.06, r, r * 0.48);
  fill_and_ink(cr, pick(colour, 0xFFC928), line);
}

void heart_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  heart_path(cr, cx, cy + r * 0.05, size * 0.98);
  fill_and_ink(cr, pick(colour, 0xEF5B6E), line);
  shine(cr, cx - r * 0.42, cy - r * 0.3, r * 0.13);
}

void circle_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * M_PI);
  fill_and_ink(cr, pick(colour, 0x4FA3E0), line);
}

void oval_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The path is built under a vertical squash, and the transform is restored before stroking, so
  // the outline keeps an even width.
  cairo_scale(cr, 1.0, 0.62);
  cairo_arc(cr, 0, 0, r * 0.95, 0, 2 * M_PI);
  cairo_restore(cr);
  fill_and_ink(cr, pick(colour, 0x8E5BC4), line);
}

void square_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  rounded_rect(cr, cx - r * 0.82, cy - r * 0.82, r * 1.64, r * 1.64, r * 0.08);
  fill_and_ink(cr, pick(colour, 0x4CAF50), line);
}

void triangle_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  cairo_move_to(cr, cx, cy - r * 0.9);
  cairo_line_to(cr, cx + r * 0.95, cy + r * 0.75);
  cairo_line_to(cr, cx - r * 0.95, cy + r * 0.75);
  cairo_close_path(cr);
  fill_and_ink(cr, pick(colour, 0xF59B2B), line);
}

void hexagon_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  draw_polygon(cr, 6, cx, cy, size / 2 * 0.9, pick(colour, 0x3DB5A8));
}

void apple_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  const std::uint32_t c = pick(colour, 0xE8453C);
  cairo_move_to(cr, cx, cy - r * 0.45);
  // Four curves trace the body from the top dip down round the left, to the bottom dip, and back
  // up the right.
  cairo_curve_to(cr, cx - r * 0.6, cy - r * 0.85, cx - r * 1.05, cy - r * 0.2, cx - r * 0.85, cy + r * 0.35);
  cairo_curve_to(cr, cx - r * 0.7, cy + r * 0.85, cx - r * 0.25, cy + r * 1.0, cx, cy + r * 0.82);
  cairo_curve_to(cr, cx + r * 0.25, cy + r * 1.0, cx + r * 0.7, cy + r * 0.85, cx + r * 0.85, cy + r * 0.35);
  cairo_curve_to(cr, cx + r * 1.05, cy - r * 0.2, cx + r * 0.6, cy - r * 0.85, cx, cy - r * 0.45);
  cairo_close_path(cr);
  fill_and_ink(cr, c, line);
  cairo_move_to(cr, cx, cy - r * 0.45);
  cairo_curve_to(cr, cx, cy - r * 0.75, cx + r * 0.1, cy - r * 0.9, cx + r * 0.15, cy - r * 0.98);
  rgb(cr, kInk);
  cairo_set_line_width(cr, line * 1.2);
  cairo_stroke(cr);
  // The leaf always keeps its own colour; only the body takes the requested colour.
  leaf_path(cr, cx + r * 0.05, cy - r * 0.62, r * 0.6, r * 0.22, -0.5);
  fill_and_ink(cr, 0x5DB85B, line * 0.8);
  shine(cr, cx - r * 0.45, cy - r * 0.1, r * 0.14);
}

void ball_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  // A ball with two curved seams.
  cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
  fill_and_ink(cr, pick(colour, 0x3D7FD9), line);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
  // Clipping to the ball keeps the seam arcs, whose centres lie outside it, on the ball's inside.
  // The restore drops the clip before the shine is added.
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx - r * 1.25, cy, r * 0.8, -M_PI / 2, M_PI / 2);
  // Without a new sub-path, cairo would draw a line from the end of the first arc to the start of
  // the second.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx + r * 1.25, cy, r * 0.8, M_PI / 2, 3 * M_PI / 2);
  rgb(cr, 0xFFFFFF);
  cairo_set_line_width(cr, std::max(1.0, r * 0.16));
  cairo_stroke(cr);
  cairo_restore(cr);
  shine(cr, cx - r * 0.35, cy - r * 0.5, r * 0.13);
}

void fish_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  const std::uint32_t c = pick(colour, 0xF59B2B);
  cairo_move_to(cr, cx + r * 0.95, cy);
  cairo_curve_to(cr, cx + r * 0.5, cy - r * 0.7, cx - r * 0.3, cy - r * 0.6, cx - r * 0.55, cy);
  cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.6, cx + r * 0.5, cy + r * 0.7, cx + r * 0.95, cy);
  cairo_close_path(cr);
  // The tail is a second sub-path, so body and tail are filled and outlined together in one
  // fill_and_ink call.
  cairo_move_to(cr, cx - r * 0.45, cy);
  cairo_line_to(cr, cx - r * 0.98, cy - r * 0.5);
  cairo_line_to(cr, cx - r * 0.98, cy + r * 0.5);
  cairo_close_path(cr);
  fill_and_ink(cr, c, line);
  cairo_arc(cr, cx + r * 0.5, cy - r * 0.12, std::max(0.9, r * 0.11), 0, 2 * M_PI);
  rgb(cr, kInk);
  cairo_fill(cr);
}

void flower_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  const std::uint32_t c = pick(colour, 0xF27BA0);
  // Five petal circles sit 72 degrees apart, starting at the top. Each is its own sub-path, so all
  // of them fill in one colour and each circle is outlined, and the centre is painted over them
  // afterwards.
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 2 * M_PI / 5;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + r * 0.52 * std::cos(a), cy + r * 0.52 * std::sin(a), r * 0.42, 0, 2 * M_PI);
  }
  fill_and_ink(cr, c, line);
  cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * M_PI);
  fill_and_ink(cr, 0xFFD23F, line);
}

void leaf_item(cairo_t* cr, double cx, double cy, double size, std::uint32_t colour) {
  const double r = size / 2, line = std::max(0.9, size / 22);
  const std::uint32_t c = pick(colour, 0x5DB85B);
  // The leaf starts at the lower left and runs 2r at -45 degrees toward the upper right. The vein
  // follows the same line for 1.2r along each axis, stopping short of the tip.
  leaf_path(cr, cx - r * 0.75, cy + r * 0.7, r * 2.0, r * 0.65, -M_PI / 4);
  fill_and_ink(cr, c, line);
  cairo_move_to(cr, cx - r * 0.75, cy + r * 0.7);
  cairo_line_to(cr, cx + r * 0.45, cy - r * 0.5);
  rgb(cr, kInk, 0.7);
  cairo_set_line_width(cr, line * 0.8);
  cairo_stroke(cr);
}

using ItemDrawing = void (*)(cairo_t*, double cx, double cy, double size, std::uint32_t colour);
const std::map<std::string, ItemDrawing> kItems = {
    {"star", star_item},     {"heart", heart_item},       {"circle", circle_item},   {"oval", oval_item},
    {"square", square_item}, {"triangle", triangle_item}, {"hexagon", hexagon_item}, {"apple", apple_item},
    {"ball", ball_item},     {"fish", fish_item},         {"flower", flower_item},   {"leaf", leaf_item},
};

}  // namespace

void draw_item(cairo_t* cr, const std::string& name, double cx, double cy, double size, std::uint32_t colour) {
  const auto it = kItems.find(name);
  // Unknown names draw nothing and report nothing.
  if (it == kItems.end()) return;
  // save and restore undo the source colour and line width that the item sets. new_path drops any
  // path the caller left open, so it is not filled with the item.
  cairo_save(cr);
  cairo_new_path(cr);
  it->second(cr, cx, cy, size, colour);
  cairo_restore(cr);
}

void draw_pencil(cairo_t* cr, double cx, double cy, double len, std::uint32_t colour) {
  // Only len scales, since height and tip are fixed at 9. The body stops tip short of the right
  // end, where the cone and its inked point take over, and a 5-texel band covers the left end.
  const double h = 9, x0 = cx - len / 2, tip = 9;
  cairo_new_path(cr);
  rounded_rect(cr, x0, cy - h / 2, len - tip, h, 2);
  fill_and_ink(cr, colour, 1.0);
  cairo_rectangle(cr, x0, cy - h / 2, 5, h);
  fill_and_ink(cr, 0xF7A1C0, 1.0);
  cairo_move_to(cr, x0 + len - tip, cy - h / 2);
  cairo_line_to(cr, x0 + len, cy);
  cairo_line_to(cr, x0 + len - tip, cy + h / 2);
  cairo_close_path(cr);
  fill_and_ink(cr, 0xF3D9A8, 1.0);
  cairo_move_to(cr, x0 + len - 3, cy - 1.5);
  cairo_line_to(cr, x0 + len, cy);
  cairo_line_to(cr, x0 + len - 3, cy + 1.5);
  cairo_close_path(cr);
  rgb(cr, kInk);
  cairo_fill(cr);
}

// A band of fixed height 8 with a 4-texel notch cut into each end. Unlike draw_item it saves no
// cairo state, so the ink source and line width stay set afterwards.
void draw_ribbon(cairo_t* cr, double cx, double cy, double len, std::uint32_t colour) {
  const double x0 = cx - len / 2, h = 8;
  cairo_new_path(cr);
  cairo_move_to(cr, x0, cy - h / 2);
  cairo_line_to(cr, x0 + len, cy - h / 2);
  cairo_line_to(cr, x0 + len - 4, cy);
  cairo_line_to(cr, x0 + len, cy + h / 2);
  cairo_line_to(cr, x0, cy + h / 2);
  cairo_line_to(cr, x0 + 4, cy);
  cairo_close_path(cr);
  fill_and_ink(cr, colour, 1.0);
}

namespace {
// The parts of a flag of the bank's notation: its stripes in order, and its emblem (empty when none).
struct FlagParts {
  bool horizontal;
  std::vector<std::uint32_t> stripes;
  std::string emblem;
};

FlagParts flag_parts(const std::string& flag) {
  // flag[0] == 'h' makes the stripes horizontal and any other letter vertical. The first two
  // characters are skipped, the part after '+' is the emblem as shape:colour, and the rest is a
  // comma-separated list of colour names.
  FlagParts f{flag[0] == 'h', {}, {}};
  std::string rest = flag.substr(2);
  const size_t plus = rest.find('+');
  if (plus != std::string::npos) {
    f.emblem = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
  }
  std::stringstream ss(rest);
  for (std::string c; std::getline(ss, c, ',');) {
    std::uint32_t v = 0;
    // Each stripe starts at 0 and takes whatever colour_rgb sets.
    colour_rgb(c, &v);
    f.stripes.push_back(v);
  }
  return f;
}
}  // namespace

// Stripes are equal bands, so three horizontal ones in h = 30 start at y, y + 10 and y + 20, each
// 10 high. An emblem adds a last Fill: a 0.8h square in its colour, centred across and 0.1h below
// the top, covering the emblem.
std::vector<Fill> flag_stripes(const std::string& flag, double x, double y, double w, double h) {
  const FlagParts f = flag_parts(flag);
  const double n = static_cast<double>(f.stripes.size());
  std::vector<Fill> fills;
  for (size_t i = 0; i < f.stripes.size(); ++i) {
    const double k = static_cast<double>(i);
    if (f.horizontal)
      fills.push_back({x, y + h * k / n, w, h / n, f.stripes[i]});
    else
      fills.push_back({x + w * k / n, y, w / n, h, f.stripes[i]});
  }
  if (!f.emblem.empty()) {
    std::uint32_t c = 0;
    colour_rgb(f.emblem.substr(f.emblem.find(':') + 1), &c);
    fills.push_back({x + w / 2 - h * 0.4, y + h * 0.1, h * 0.8, h * 0.8, c});
  }
  return fills;
}

void draw_flag(cairo_t* cr, const std::string& flag, double x, double y, double w, double h) {
  const FlagParts f = flag_parts(flag);
  const std::string& emblem = f.emblem;
  cairo_save(cr);
  cairo_new_path(cr);
  // Neighbouring stripes of one colour are filled as one: two soft edges laid on one line would
  // leave a light seam where the card shows through.
  auto stripes = flag_stripes(flag, x, y, w, h);
  // The resize drops the emblem's Fill that flag_stripes appends, leaving one rectangle per
  // stripe.
  stripes.resize(f.stripes.size());
  for (size_t i = 0; i < stripes.size();) {
    Fill run = stripes[i];
    // Merging works in both directions because only the growing side changes: x and w stay for
    // horizontal stripes, and y and h stay for vertical ones.
    for (++i; i < stripes.size() && stripes[i].rgb == run.rgb; ++i) {
      run.w = stripes[i].x + stripes[i].w - run.x;
      run.h = stripes[i].y + stripes[i].h - run.y;
    }
    // Each stripe reaches a little into the next, so two colours meet without a gap.
    cairo_rectangle(cr, run.x, run.y, run.w + (f.horizontal ? 0 : 0.01), run.h + (f.horizontal ? 0.01 : 0));
    rgb(cr, run.rgb);
    cairo_fill(cr);
  }
  if (!emblem.empty()) {
    const size_t colon = emblem.find(':');
    std::uint32_t c = 0;
    colour_rgb(emblem.substr(colon + 1), &c);
    rgb(cr, c);
    const std::string shape = emblem.substr(0, colon);
    // Any shape other than circle or star is drawn as a diamond 0.6h wide and 0.7h tall.
    if (shape == "circle") {
      cairo_arc(cr, x + w / 2, y + h / 2, h * 0.28, 0, 2 * M_PI);
    } else if (shape == "star") {
      star_path(cr, x + w / 2, y + h / 2 + h * 0.03, h * 0.36, h * 0.16);
    } else {
      cairo_move_to(cr, x + w / 2, y + h * 0.15);
      cairo_line_to(cr, x + w / 2 + h * 0.3, y + h / 2);
      cairo_line_to(cr, x + w / 2, y + h * 0.85);
      cairo_line_to(cr, x + w / 2 - h * 0.3, y + h / 2);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
  }
  // The 1-texel ink border is stroked last, over the stripe edges and any emblem.
  cairo_rectangle(cr, x, y, w, h);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace assetgen
