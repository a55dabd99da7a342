// The 60-second round clock with the idle line, and the four-stage start countdown.
#include "app/crt.h"
#include "audio/sound.h"
#include "game/lines.h"
#include "game/question_draw.h"
#include "game/state.h"
#include "render/timers.h"

namespace {
constexpr s16 kFramesPerSecond = 60;
constexpr s16 kIdleFrames = 300;  // five seconds without an answer bring an idle line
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
