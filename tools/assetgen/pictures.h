// The question atlas and the answer atlas: one 128 x 128 cell per question.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/bank.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/lang.h"

namespace assetgen {

// A box in texels of a cell.
struct Box {
  double x, y, w, h;
};

// Draws one item of question q's picture on its own and then onto the cell. An item whose ink
// reaches outside `room`, or that leaves a path open for the next item's first line to join,
// refuses the question: BankError naming it, and `what` says which item.
void draw_checked(cairo_t* cell, const Question& q, const std::string& what, Box room,
                  const std::function<void(cairo_t*)>& draw);

// Draws question q (answer picture when `answer`) into its 128 x 128 cell, its words in lang. Throws
// BankError when a line of text cannot be made to fit at a readable size, has a character its font
// cannot draw, or an item leaves its panel.
void draw_picture(Canvas& cell, const Question& q, const Solution& s, bool answer, Language lang = Language::en);
// The whole 2048 x 2048 atlas.
Image picture_atlas(const std::vector<Question>& bank, bool answers, Language lang = Language::en);

}  // namespace assetgen
