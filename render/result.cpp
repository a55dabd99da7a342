// The result sheet revealed in stages after time-up, and the how-to sheet.
#include "game/result_stages.h"
#include "game/state.h"
#include "game/timers.h"
#include "render/atlas.h"
#include "render/numbers.h"
#include "render/overlays.h"
#include "render/sprite.h"

namespace {

// The right-hand copy is 190 texels wide and is drawn at x 320, so it ends at 510, where the side
// panel begins, and leaves the panel undimmed.
void DimPictureArea() {
  DrawUi(atlas::kBackdrop, layout::kDimLeft, layout::kDimTint);
  DrawUi(atlas::kNarrowBackdrop, layout::kDimRight, layout::kDimTint);
}

}  // namespace

void ResultOverlay() {
  DimPictureArea();
  ResultStep();
  // Each field appears once Result_Cnt reaches its stage, checked after ResultStep has run for
  // this frame. Only the percentage blanks its leading zeros.
  if (Result_Cnt >= result::kShowAnswered) DrawNumberField(TOTAL, layout::kResultAnswered, layout::kSheetTint, false);
  if (Result_Cnt >= result::kShowCorrect) DrawNumberField(Score, layout::kResultCorrect, layout::kSheetTint, false);
  if (Result_Cnt >= result::kShowPercent) DrawNumberField(abe, layout::kResultPercent, layout::kSheetTint, true);
  // ResultY is the revealed height; 0 gives a rectangle with no rows.
  const RECT sheet = atlas::ResultSheet(ResultY);
  DrawUi(sheet, layout::kResultSheet, layout::kSheetTint);
}

void HowToOverlay() {
  DimPictureArea();
  DrawUi(atlas::kHowToSheet, layout::kHowToSheet, layout::kSheetTint);
}
