/*
 * Draws one whole frame back to front inside a single sprite batch and advances the frame-counted
 * state as it goes: the background scroll, the arrow swing, the character blink, and through
 * ClockStep and CountdownStep the round clock and the countdown. The helpers read and write shared
 * game state directly, so the order of calls in RenderProc decides what each frame shows. The
 * how-to sheet is drawn last, over the result sheet.
 */
#include "render/render.h"

#include "game/lines.h"
#include "game/state.h"
#include "game/timers.h"
#include "render/atlas.h"
#include "render/numbers.h"
#include "render/overlays.h"
#include "render/sprite.h"

namespace {

void Backdrop() {
  DrawUi(atlas::kBackdrop, layout::kBackdropLeft);
  DrawUi(atlas::kBackdrop, layout::kBackdropRight);
}

// Two copies one period apart, moving down a pixel per frame.
void ScrollingBackground() {
  // Once it has wrapped, XY runs from -480 to -1. At -100, for example, the copies sit at -100 and
  // 380, so together they cover the screen's full 480 rows.
  DrawSprite(lpText_Background, nullptr, {0, XY}, layout::kBackgroundTint);
  DrawSprite(lpText_Background, nullptr, {0, XY + layout::kBackgroundRepeat}, layout::kBackgroundTint);
  ++XY;
  if (XY >= 0) XY = static_cast<s16>(-layout::kBackgroundRepeat);
}

// The scale applies to every sprite draw until ResetTransform puts the identity back.
void SetPictureScale() {
  if (!lpSprite) return;
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, layout::kPictureScale, layout::kPictureScale, 1.0f);
  lpSprite->SetTransform(&m);
}

void ResetTransform() {
  if (!lpSprite) return;
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  lpSprite->SetTransform(&m);
}

void PictureLayer() {
  // Moku_Q2, MokuX and MokuY are recomputed here every frame. RenderProc shows Moku_Q2 as the
  // question number, so this must run before that field is drawn.
  Moku_Q2 = Moku_Q - 1;
  MokuX = static_cast<s16>(Moku_Q2 % atlas::kGridColumns);
  MokuY = static_cast<s16>(Moku_Q2 / atlas::kGridColumns);
  SetPictureScale();
  if (Game_Now_Flg) {
    const RECT cell = atlas::PictureCell(Moku_Q).rect;
    // Answer_Flg switches to the answer atlas, which uses the same cell as the question.
    DrawSprite(Answer_Flg ? lpText_Mokurin02 : lpText_Mokurin01, &cell, layout::kPicture, layout::kUntinted);
  }
  ResetTransform();  // whether or not the picture was drawn
}

void VerdictMark() {
  if (Answer_Flg_o_x == 1) DrawUi(atlas::kCorrectMark, layout::kVerdictMark, layout::kCorrectTint);
  if (Answer_Flg_o_x == 2) DrawUi(atlas::kWrongMark, layout::kVerdictMark, layout::kWrongTint);
}

// The arrows swing out and back by one pixel every 5 frames; they only move while shown.
void MenuArrows() {
  // While the game has started, or Comment is past the menu lines, the arrows are hidden and their
  // counter stands still.
  if (Game_Start_Flg || Comment > kLineMenuQuit) return;
  constexpr s16 kStepFrames = 5, kSwing = 5;
  ++Arow_Cnt;
  // Both blocks can run in one frame. When ArowX reaches kSwing the flag flips, and the second
  // block then sees Arow_Cnt already reset to 0, so it does not step back in that same frame.
  if (!Arow_Flg) {
    if (Arow_Cnt >= kStepFrames) {
      ++ArowX;
      Arow_Cnt = 0;
    }
    if (ArowX >= kSwing) Arow_Flg = true;
  }
  if (Arow_Flg) {
    if (Arow_Cnt >= kStepFrames) {
      --ArowX;
      Arow_Cnt = 0;
    }
    if (ArowX <= 0) Arow_Flg = false;
  }
  // The right arrow shows up to kLineMenuHowTo and the left one from kLineMenuNone on. A line that
  // falls in both ranges shows both arrows.
  if (Comment <= kLineMenuHowTo) DrawUi(atlas::kRightArrow, {layout::kRightArrowX + ArowX, layout::kArrowY});
  if (Comment >= kLineMenuNone) DrawUi(atlas::kLeftArrow, {layout::kLeftArrowX - ArowX, layout::kArrowY});
}

// 150 frames still, then a blink through frames 1, 2, 3, 2, 1 of three frames each.
void Character() {
  ++Chara_Cnt;
  // Chara_Cnt 1 to 150 gives frame 0. Then 151-153 gives 1, 154-156 gives 2, 157-159 gives 3,
  // 160-162 gives 2 and 163-165 gives 1, after which the count restarts at 0.
  if (Chara_Cnt <= 150)
    CharaX = 0;
  else if (Chara_Cnt <= 153)
    CharaX = 1;
  else if (Chara_Cnt <= 156)
    CharaX = 2;
  else if (Chara_Cnt <= 159)
    CharaX = 3;
  else if (Chara_Cnt <= 162)
    CharaX = 2;
  else
    CharaX = 1;
  DrawUi(atlas::CharaFrame(CharaX), layout::kCharacter);
  if (Chara_Cnt >= 165) Chara_Cnt = 0;
}

}  // namespace

void RenderProc() {
  if (lpSprite) lpSprite->Begin(D3DXSPRITE_ALPHABLEND);
  Backdrop();
  ScrollingBackground();
  PictureLayer();
  DrawUi(atlas::kSidePanel, layout::kSidePanel);
  DrawNumberField(Moku_Q2, layout::kQuestionNumber, layout::kUntinted, false);
  // The clock is stepped before it is drawn, so the digits show this frame's time.
  if (Game_Now_Flg) ClockStep();
  DrawClock();
  CountdownStep();
  DrawUi(atlas::MessageLine(Comment), layout::kMessageLine);
  VerdictMark();
  MenuArrows();
  Character();
  // ResultReset runs on every frame the result sheet is not shown.
  if (Result_Flg)
    ResultOverlay();
  else
    ResultReset();
  if (HowTo_Flg) HowToOverlay();
  if (lpSprite) lpSprite->End();
}
