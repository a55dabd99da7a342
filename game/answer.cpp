// Answering with keys 1-4, judging against the answer keys, and the 30-frame answer reveal.
#include "audio/cues.h"
#include "game/answer_keys.h"
#include "game/keys.h"
#include "game/lines.h"
#include "game/question_draw.h"
#include "game/state.h"
#include "game/steps.h"
#include "platform/crt.h"

namespace {

constexpr s16 kRevealFrames = 30;
constexpr s16 kMarkCorrect = 1, kMarkWrong = 2;

// The correct key of the question on screen; 0 (matching no key) outside 1-93, which play never
// shows but which must not read beyond the table.
int CorrectKey(int question) {
  if (question < 1 || question > static_cast<int>(kAnswerKeys.size())) return 0;
  return kAnswerKeys[static_cast<std::size_t>(question - 1)];
}

void Answer(int key) {
  if (CorrectKey(Moku_Q) == key) {
    PlayCue(Cue::correct);
    Comment = static_cast<s16>(kLineCorrect + crt::rand() % 2);
    Answer_Flg_o_x = kMarkCorrect;
    ++Score;
  } else {
    PlayCue(Cue::wrong);
    Comment = static_cast<s16>(kLineWrong + crt::rand() % 2);
    Answer_Flg_o_x = kMarkWrong;
  }
  Answer_Flg = true;
  Answer_Cnt = kRevealFrames;
  TIME_Slow = 0;
}

}  // namespace

void AnswerStep() {
  // Decided once: after an answer the later keys are still examined, but the fresh latch locks
  // them out, so one answer per frame and the lowest newly pressed key wins.
  if (!Game_Now_Flg || Answer_Flg) return;
  for (int k = 0; k < 4; ++k) {
    if (KeyDown(kVkDigit1 + k)) {
      const bool any_latch = botton_flg3[0] || botton_flg3[1] || botton_flg3[2] || botton_flg3[3];
      if (!any_latch) Answer(k + 1);
      botton_flg3[k] = true;
    } else {
      botton_flg3[k] = false;
    }
  }
}

void RevealStep() {
  // Runs whatever the phase: a reveal begun before a pause or time-up still runs out.
  if (!Answer_Flg) return;
  --Answer_Cnt;
  if (Answer_Cnt <= 0) {
    Answer_Flg = false;
    Answer_Flg_o_x = 0;
    QuestionDraw();
  }
}
