// The timers that count drawn frames: the 60-second round clock with the idle line, the
// four-stage start countdown and the stages of the result sequence.
#include "game/timers.h"

#include "audio/cues.h"
#include "game/lines.h"
#include "game/question_draw.h"
#include "game/result_stages.h"
#include "game/state.h"
#include "platform/crt.h"

namespace {
constexpr s16 kFramesPerSecond = 60;
constexpr s16 kIdleFrames = 300;  // five seconds without an answer bring an idle line

// A round without any answer has TOTAL 0 here: it shows 0 % rather than dividing by zero.
s16 Percentage(int correct, int answered) { return answered > 0 ? static_cast<s16>(correct * 100 / answered) : s16{0}; }

// The stage reached at count Result_Cnt; runs once per count.
void EnterStage() {
  switch (Result_Cnt) {
    case result::kShowAnswered:
      ResultY = result::kHeightAnswered;
      PlayCue(Cue::tick);
      --TOTAL;  // the question on screen at time-up was never answered
      break;
    case result::kShowCorrect:
      ResultY = result::kHeightCorrect;
      PlayCue(Cue::tick);
      break;
    case result::kShowPercent:
      ResultY = result::kHeightPercent;
      PlayCue(Cue::tick);
      abe = Percentage(Score, TOTAL);
      break;
    case result::kShowSheet:
      ResultY = result::kHeightSheet;
      PlayCue(Cue::go);
      break;
    case result::kBackToMenu:
      ResultY = result::kSheetHeight;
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

void ClockStep() {
  --TIME_Cnt;
  if (TIME_Cnt <= 0) {
    --TIME;
    if (TIME < 0) {  // the clock already stood at 0 for a whole second: time is up
      TIME = 0;
      Game_Now_Flg = false;
      Result_Flg = true;
    }
    TIME_Cnt = kFramesPerSecond;
  }
  ++TIME_Slow;
  if (TIME_Slow >= kIdleFrames) {
    Comment = static_cast<s16>(kLineIdle + crt::rand() % 2);
    TIME_Slow = 0;
  }
}

void CountdownStep() {
  if (!Game_Start_Flg || Comment < kLineCountdownFirst || Comment > kLineCountdownLast || Game_Now_Flg) return;
  TIME_Slow = 0;  // the idle count starts only with play
  ++Cnt_Cnt;
  if (Cnt_Cnt < kFramesPerSecond) return;
  Cnt_Cnt = 0;
  ++Comment;
  PlayCue(Cue::tick);
  if (Comment > kLineCountdownLast) {
    Comment = static_cast<s16>(kLineStart + crt::rand() % 2);
    Game_Now_Flg = true;
    PlayCue(Cue::go);
    QuestionDraw();
  }
}

void ResultStep() {
  // The count stops at the last stage: the finished sheet may stay for hours on the title menu.
  // A 16-bit count that went on would wrap after some nine minutes, hiding the numbers, and
  // after some eighteen run the stages again: TOTAL lowered to -1, the cursor sent back to 8.
  if (Result_Cnt < result::kBackToMenu) {
    ++Result_Cnt;
    EnterStage();
  }
}

void ResultReset() {
  Result_Cnt = 0;
  ResultY = 0;
}
