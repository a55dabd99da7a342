// Colours a player must tell apart, checked as players with a colour vision deficiency see them:
// each colour is simulated for protanopia, deuteranopia and tritanopia at full severity (the
// matrices of Machado, Oliveira and Fernandes, 2009, applied in linear RGB) and compared by
// CIEDE2000 in CIELAB. Also the seam check (two fills of one colour that touch must read as one)
// and the room check of a line of text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/bank.h"
#include "tools/assetgen/canvas.h"

namespace assetgen {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
const char* vision_name(Vision v);
constexpr Vision kDeficiencies[] = {Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};

// The sRGB colour as a player with deficiency v sees it.
std::uint32_t simulate(std::uint32_t rgb, Vision v);
// CIEDE2000 colour difference of two sRGB colours.
double delta_e(std::uint32_t a, std::uint32_t b);
// The smallest difference of a and b under the three deficiencies, and where it falls.
double least_difference(std::uint32_t a, std::uint32_t b, Vision* where = nullptr);

// Below this CIEDE2000 difference two flat colours of the pictures' size count as one colour: a
// child who has to tell them apart at a glance cannot.
constexpr double kMinColourDifference = 20;

// One colour part of what a picture shows, with the name the bank gives it.
struct Paint {
  std::string name;
  std::uint32_t rgb;
};
// How a choice looks: its form (shape, layout, any name written on it) and its colour parts in
// order. Two looks of different forms are told apart by their form alone; two of one form only by
// a part whose colours differ under every deficiency.
struct Look {
  std::string form;
  std::vector<Paint> parts;
};

// Refuses question q (BankError naming it, the two colours and the deficiency) when the answer's
// look cannot be told from one of the others under some deficiency. `what` names each other look.
void check_colours_apart(const Question& q, const Look& answer, const std::vector<Look>& others,
                         const std::vector<std::string>& what, double threshold = kMinColourDifference);

// A filled rectangle of a drawing, in texels of the image it was drawn on.
struct Fill {
  double x, y, w, h;
  std::uint32_t rgb;
};
// Refuses question q when two fills of one colour that share an edge show a line along it: a
// texel on the edge that differs from the fills on both sides of it. Later fills lie over earlier
// ones; what lies under them is not looked at. `what` names the drawing.
void check_no_seams(const Question& q, const std::string& what, const Image& drawn, const std::vector<Fill>& fills);

// Refuses question q when `text` set in `font` at `size` is wider than `room` (in texels): a line
// keeps its normal size and its margins, or is reworded. `what` names the line.
void check_text_room(const Question& q, const std::string& what, Font font, const std::string& text, double size,
                     double room);

}  // namespace assetgen
