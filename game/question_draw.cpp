#include "game/question_draw.h"

#include "game/state.h"
#include "platform/crt.h"

void QuestionDraw() {
  bool placed = false;
  while (!placed) {
    Moku_Q = static_cast<s16>(1 + crt::rand() % kQuestionCount);
    for (int i = 0; i < kQuestionCount; ++i) {
      if (data[i] == Moku_Q) break;  // asked already in this cycle: draw again
      if (data[i] == 0) {
        data[i] = Moku_Q;
        placed = true;
        // The history never holds all 93: filling the last slot starts a new cycle at once.
        if (i == kQuestionCount - 1)
          for (s16& slot : data) slot = 0;
        break;
      }
    }
  }
  ++TOTAL;
}
