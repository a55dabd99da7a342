// Where every element lies in its texture: the UI atlas map and the grid of the two picture
// atlases. Rectangles are left, top, right, bottom in texels; right and bottom are exclusive.
#pragma once
#include "game/result_stages.h"
#include "platform/wintypes.h"

namespace atlas {

constexpr RECT kBackdrop{320, 0, 640, 480};
constexpr RECT kNarrowBackdrop{320, 0, 510, 480};
constexpr RECT kSidePanel{0, 0, 130, 480};
constexpr RECT kRightArrow{300, 0, 312, 11};
constexpr RECT kLeftArrow{300, 11, 312, 22};
constexpr RECT kCorrectMark{201, 28, 312, 139};
constexpr RECT kWrongMark{201, 139, 312, 250};
constexpr RECT kHowToSheet{440, 480, 939, 959};

constexpr int kDigitCount = 10;
constexpr int kMessageLineCount = 17;
constexpr int kCharaFrameCount = 4;
constexpr int kResultSheetHeight = result::kSheetHeight;

// Digits 0-9 in one strip at a pitch of 17 texels.
constexpr RECT Digit(int d) { return {130 + 17 * d, 0, 147 + 17 * d, 28}; }
// Message lines at a pitch of 24 texels, each 25 tall (it takes in the next cell's first row).
constexpr RECT MessageLine(int c) { return {130, 28 + 24 * c, 201, 53 + 24 * c}; }
// Character frames at a pitch of 110 texels, each 109 wide.
constexpr RECT CharaFrame(int f) { return {110 * f, 480, 110 * f + 109, 619}; }
// The result sheet revealed from the top to height h (0 shows nothing); its right edge is 1023.
constexpr RECT ResultSheet(int h) { return {640, 0, 1023, h}; }

// Picture atlases: 16 columns of 128 x 128 cells; question n lives in cell n - 1. Only 127 of
// each cell's 128 columns are shown.
constexpr int kGridColumns = 16;
constexpr int kCellSize = 128;
struct Cell {
  int column;
  int row;
  RECT rect;
};
constexpr Cell PictureCell(int n) {
  const int k = n - 1;  // truncating division, as the game computes it
  const int column = k % kGridColumns, row = k / kGridColumns;
  return {column, row, {kCellSize * column, kCellSize * row, kCellSize * column + 127, kCellSize * row + 128}};
}

}  // namespace atlas
