// The timers that count drawn frames: round clock, start countdown, result sequence.
#pragma once

void ClockStep();      // only while the clock runs; may end the round
void CountdownStep();  // every frame; acts during the start countdown and may start play
void ResultOverlay();  // every frame while the result sheet is shown
void ResultReset();    // every other frame
void HowToOverlay();   // while the how-to sheet is shown
