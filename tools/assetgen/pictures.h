// The question atlas and the answer atlas: one 128 x 128 cell per question.
#pragma once
#include <vector>

#include "tools/assetgen/bank.h"
#include "tools/assetgen/canvas.h"

namespace assetgen {

// Draws question q (answer picture when `answer`) into its 128 x 128 cell. Throws BankError when a
// line of text cannot be made to fit at a readable size.
void draw_picture(Canvas& cell, const Question& q, const Solution& s, bool answer);
// The whole 2048 x 2048 atlas.
Image picture_atlas(const std::vector<Question>& bank, bool answers);

}  // namespace assetgen
