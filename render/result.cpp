// The result sheet revealed in stages after time-up, and the how-to sheet.
#include "audio/sound.h"
#include "game/lines.h"
#include "game/state.h"
#include "render/atlas.h"
#include "render/numbers.h"
#include "render/sprite.h"
#include "render/timers.h"

namespace {

// Counts of the result sequence and the sheet height revealed at each.
constexpr s16 kShowAnswered = 50, kShowCorrect = 100, kShowPercent = 150, kShowSheet = 200, kBackToMenu = 250;
constexpr s16 kHeightAnswered = 62, kHeightCorrect = 92, kHeightPercent = 122, kHeightSheet = 312;

void DimPictureArea() {
  DrawUi(atlas::kBackdrop, layout::kDimLeft, layout::kDimTint);
  DrawUi(atlas::kNarrowBackdrop, layout::kDimRight, layout::kDimTint);
}

// A round without any answer has TOTAL 0 here: it shows 0 % rather than dividing by zero.
s16 Percentage(int correct, int answered) { return answered > 0 ? static_cast<s16>(correct * 100 / answered) : s16{0}; }

// The stage reached at count Result_Cnt; runs once per count.
void EnterStage() {
  switch (Result_Cnt) {
    case kShowAnswered:
      ResultY = kHeightAnswered;
      PlayCue(Cue::tick);
      --TOTAL;  // the question on screen at time-up was never answered
      break;
    case kShowCorrect:
      ResultY = kHeightCorrect;
      PlayCue(Cue::tick);
      break;
    case kShowPercent:
      ResultY = kHeightPercent;
      PlayCue(Cue::tick);
      abe = Percentage(Score, TOTAL);
      break;
    case kShowSheet:
      ResultY = kHeightSheet;
      PlayCue(Cue::go);
      break;
    case kBackToMenu:
      ResultY = atlas::kResultSheetHeight;
      Comment = kLineMenuStart;
      Game_Start_Flg = false;
      TIME = kRoundSeconds;
      TIME_Slow = 0;
      break;
    default:
      break;
  }
}

}  // namespace

void ResultOverlay() {
  DimPictureArea();
  // The count stops at the last stage: the finished sheet may stay for hours on the title menu.
  // A 16-bit count that went on would wrap after some nine minutes, hiding the numbers, and
  // after some eighteen run the stages again: TOTAL lowered to -1, the cursor sent back to 8.
  if (Result_Cnt < kBackToMenu) {
    ++Result_Cnt;
    EnterStage();
  }
  if (Result_Cnt >= kShowAnswered) DrawNumberField(TOTAL, layout::kResultAnswered, layout::kSheetTint, false);
  if (Result_Cnt >= kShowCorrect) DrawNumberField(Score, layout::kResultCorrect, layout::kSheetTint, false);
  if (Result_Cnt >= kShowPercent) DrawNumberField(abe, layout::kResultPercent, layout::kSheetTint, true);
  const RECT sheet = atlas::ResultSheet(ResultY);
  DrawUi(sheet, layout::kResultSheet, layout::kSheetTint);
}

void ResultReset() {
  Result_Cnt = 0;
  ResultY = 0;
}

void HowToOverlay() {
  DimPictureArea();
  DrawUi(atlas::kHowToSheet, layout::kHowToSheet, layout::kSheetTint);
}
