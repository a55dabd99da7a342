// Little pictures shared by the questions and the interface: shapes, fruit, animals, flags.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/colour_check.h"

namespace assetgen {

constexpr std::uint32_t kInk = 0x3B2A20;  // outline colour of every drawing

// An item (star, heart, apple, fish, flower, leaf, ball, circle, square, triangle, oval, hexagon)
// fitted in a size x size box centred at (cx, cy). colour 0 keeps the item's own colour.
void draw_item(cairo_t* cr, const std::string& name, double cx, double cy, double size, std::uint32_t colour = 0);
// A regular polygon with n sides.
void draw_polygon(cairo_t* cr, int n, double cx, double cy, double r, std::uint32_t colour);
// A pencil of the given length, pointing right, centred at (cx, cy).
void draw_pencil(cairo_t* cr, double cx, double cy, double length, std::uint32_t colour);
void draw_ribbon(cairo_t* cr, double cx, double cy, double length, std::uint32_t colour);
// A flag of the bank's notation (h:red,white,red+circle:blue) in the box x, y, w, h.
void draw_flag(cairo_t* cr, const std::string& flag, double x, double y, double w, double h);
// The stripes of that flag as the bank lists them, one fill each, then the box of its emblem.
// Neighbours of one colour are drawn as one fill but listed apart, so the seam check can look
// between them.
std::vector<Fill> flag_stripes(const std::string& flag, double x, double y, double w, double h);
// A five-pointed star path.
void star_path(cairo_t* cr, double cx, double cy, double r_out, double r_in, double turn = 0);
void heart_path(cairo_t* cr, double cx, double cy, double size);
// A leaf pointing along angle a (radians), base at (x, y).
void leaf_path(cairo_t* cr, double x, double y, double length, double width, double a);

}  // namespace assetgen
