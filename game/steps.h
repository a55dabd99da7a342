// The four steps of the update pass, run in this order every frame.
#pragma once

void TitleMenuStep();  // Left, Right, Enter on the title menu
void AnswerStep();     // keys 1-4 during play
void RevealStep();     // the answer reveal's countdown, with the next question at its end
void PauseStep();      // Space
