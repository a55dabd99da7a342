/*
 * Runs the four update steps in a fixed order each frame.
 */
#include "game/update.h"

#include "game/steps.h"

void UpdateProc() {
  TitleMenuStep();
  AnswerStep();
  RevealStep();
  PauseStep();
}
