// The result sequence after time-up: the counts at which each stage shows, and how far the
// sheet is revealed at each. The sheet art is drawn to the full height.
#pragma once
#include "game/state.h"

namespace result {
constexpr s16 kShowAnswered = 50, kShowCorrect = 100, kShowPercent = 150, kShowSheet = 200, kBackToMenu = 250;
constexpr s16 kHeightAnswered = 62, kHeightCorrect = 92, kHeightPercent = 122, kHeightSheet = 312;
constexpr s16 kSheetHeight = 480;
}  // namespace result
